/*
 * Pins down what an image list answers for good and bad input: the index an addition returns, the
 * fixed picture size, and how drawing and clearing behave. Each test gets a fresh, empty 16 by 16
 * list, fills it with plainly coloured images and reads single pixels back, so a wrong cut or
 * offset shows up as a wrong colour. The fixture calls ensureApplication before a test body runs,
 * because a QPixmap needs a live application object.
 */
#include "platform/ImageList.h"

#include "support/TestApplication.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using halvex::testing::ensureApplication;

using halvex::ImageList;

namespace {

QImage solid(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class ImageListTest : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }
    ImageList list{16, 16};
};

} // namespace

TEST_F(ImageListTest, AddReturnsIndexesAndGetBitmapGivesTheImageAtListSize) {
    EXPECT_EQ(list.Add(solid(16, 16, Qt::red)), 0);
    EXPECT_EQ(list.Add(QPixmap::fromImage(solid(16, 16, Qt::blue))), 1);
    ASSERT_EQ(list.Count(), 2);

    const QImage second = list.GetBitmap(1).toImage();
    EXPECT_EQ(second.size(), QSize(16, 16));
    EXPECT_EQ(second.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(second.pixelColor(15, 15), QColor(Qt::blue));
}

TEST_F(ImageListTest, AStripBecomesOneImagePerWidth) {
    QImage strip = solid(48, 16, Qt::red);
    // The unnamed painter ends with its statement, which lets the next one open on the same image:
    // a QImage takes one active painter at a time.
    QPainter(&strip).fillRect(16, 0, 16, 16, Qt::green);
    QPainter(&strip).fillRect(32, 0, 16, 16, Qt::blue);
    list.Add(solid(16, 16, Qt::black));

    EXPECT_EQ(list.Add(strip), 1); // the index of the strip's first image
    ASSERT_EQ(list.Count(), 4);
    // The black image holds index 0 and the strip's red, green and blue parts hold 1 to 3, so
    // index 2 must be green.
    EXPECT_EQ(list.GetBitmap(2).toImage().pixelColor(8, 8), QColor(Qt::green));
    EXPECT_EQ(list.GetBitmap(3).toImage().pixelColor(8, 8), QColor(Qt::blue));
}

TEST_F(ImageListTest, OddSizesAreCutOrPaddedAndNullIsRefused) {
    EXPECT_EQ(list.Add(solid(10, 30, Qt::red)), 0);
    const QImage image = list.GetBitmap(0).toImage();
    EXPECT_EQ(image.size(), QSize(16, 16));
    // The source covers columns 0 to 9 and is cut after row 15, so (9, 15) is its last red pixel
    // and column 12 is padding.
    EXPECT_EQ(image.pixelColor(9, 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(12, 8).alpha(), 0);
    EXPECT_EQ(list.Add(QPixmap()), -1);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(ImageListTest, OutOfRangeIndexGivesAnEmptyTransparentPicture) {
    list.Add(solid(16, 16, Qt::red));
    // With one image stored only index 0 is valid; 1 is the first index past the end.
    for (int index : {-1, 1, 99}) {
        const QImage image = list.GetBitmap(index).toImage();
        EXPECT_EQ(image.size(), QSize(16, 16)) << index;
        EXPECT_EQ(image.pixelColor(8, 8).alpha(), 0) << index;
    }
}

TEST_F(ImageListTest, DrawPaintsAtTheGivenPlaceAndClearEmpties) {
    list.Add(solid(16, 16, Qt::red));
    QImage canvas = solid(40, 40, Qt::white);
    {
        QPainter painter(&canvas);
        list.Draw(painter, 10, 20, 0);
        list.Draw(painter, 0, 0, 5); // nothing
    }
    EXPECT_EQ(canvas.pixelColor(10, 20), QColor(Qt::red));
    // The far corner of the picture: 10 + 15 and 20 + 15.
    EXPECT_EQ(canvas.pixelColor(25, 35), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(9, 20), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::white));

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}
