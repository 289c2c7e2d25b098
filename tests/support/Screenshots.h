// What the screenshot tests share: where the pictures go, and the check a picture allows at once
// (a widget that failed to paint is one flat colour). Needs HALVEX_SCREENSHOT_DIR, which the
// test's CMakeLists.txt defines.
#pragma once

#include <QDir>
#include <QImage>
#include <QSet>
#include <QString>
#include <gtest/gtest.h>

namespace halvex::testing {

// Distinct colours in the picture, taking every second pixel of every second row.
inline int colourCount(const QImage &image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

// Saves the picture under `name` in the build's screenshot folder for a person to look at; fails
// the test if it cannot, or if the picture is blank.
inline void saveScreenshot(const QImage &picture, const QString &name) {
    const QString dir = QStringLiteral(HALVEX_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir)) << dir.toStdString();
    EXPECT_GT(colourCount(picture), 8) << name.toStdString() << " looks blank";
    const QString path = dir + QLatin1Char('/') + name;
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

} // namespace halvex::testing
