#include "app/CliAnswers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace halvex {

namespace {

// One reader per input, so that every message carries the source and the path of the value.
class AnswersReader {
public:
    AnswersReader(std::string sourceName, std::vector<std::string> &warnings)
        : source_(std::move(sourceName)), warnings_(warnings) {}

    PluginDescription read(const QJsonObject &root) {
        PluginDescription d;
        checkKeys(root, "",
                  {"style", "buttons", "menus", "sharedUnit", "createShared", "sharedClientClass",
                   "sharedServerClass", "supportsName", "pluginName", "supportsVersion", "version",
                   "className", "unitFile", "projectFile"});

        if (root.contains("style")) {
            const std::string style = toString(root.value("style"), "style");
            if (style == "simple" || style == "interactive") {
                d.style = style == "interactive" ? PluginStyle::Interactive : PluginStyle::Simple;
            } else {
                fail("style",
                     "unknown value \"" + style + "\" (expected \"simple\" or \"interactive\")");
            }
        }
        if (root.contains("buttons")) {
            const QJsonArray buttons = toArray(root.value("buttons"), "buttons");
            for (qsizetype i = 0; i < buttons.size(); ++i)
                d.lstButtons.push_back(readButton(buttons.at(i), i));
        }
        if (root.contains("menus")) {
            const QJsonArray menus = toArray(root.value("menus"), "menus");
            for (qsizetype i = 0; i < menus.size(); ++i)
                d.lstMenus.push_back(readMenu(menus.at(i), i));
        }
        readString(root, "sharedUnit", d.edtSharedUnit);
        readBool(root, "createShared", d.cbCreateShare);
        readString(root, "sharedClientClass", d.edtSharedClientClass);
        readString(root, "sharedServerClass", d.edtSharedServer);
        readBool(root, "supportsName", d.cgbName);
        readString(root, "pluginName", d.edtPluginName);
        readBool(root, "supportsVersion", d.cgbVersion);
        if (root.contains("version")) {
            const std::int32_t version = toInt32(root.value("version"), "version");
            // The wizard's spin edit cannot go outside this range either.
            if (version < 0 || version > 30)
                fail("version", std::to_string(version) + " is outside 0 to 30");
            d.SpinEdit3 = version;
        }
        readString(root, "className", d.edtClassName);
        readString(root, "unitFile", d.edtFileName);
        readString(root, "projectFile", d.edtProjName);
        return d;
    }

private:
    ButtonDefinition readButton(const QJsonValue &value, qsizetype index) {
        const std::string path = "buttons[" + std::to_string(index) + "]";
        const QJsonObject object = toObject(value, path);
        checkKeys(object, path, {"name", "position", "hint", "toolbar"});
        ButtonDefinition button;
        // A button added in the wizard's editor is placed after the ones before it.
        button.Position = static_cast<std::int32_t>(index);
        readString(object, "name", button.Name, path);
        if (object.contains("position"))
            button.Position = toInt32(object.value("position"), path + ".position");
        readString(object, "hint", button.Hint, path);
        readString(object, "toolbar", button.toolbarName, path);
        return button;
    }

    TMenuDefinition readMenu(const QJsonValue &value, qsizetype index) {
        const std::string path = "menus[" + std::to_string(index) + "]";
        const QJsonObject object = toObject(value, path);
        checkKeys(object, path, {"name", "caption", "position", "hint", "parent"});
        std::string name, caption, hint, parent;
        readString(object, "name", name, path);
        readString(object, "caption", caption, path);
        readString(object, "hint", hint, path);
        readString(object, "parent", parent, path);

        TMenuDefinition menu;
        if (object.contains("position"))
            menu.Position = toInt32(object.value("position"), path + ".position");
        // The name helps find the menu; a name long enough to be cut itself is shortened.
        std::string shownName(cutUtf8(name, 40));
        if (shownName.size() < name.size())
            shownName += "...";
        const std::string menuName = path + (name.empty() ? "" : " \"" + shownName + "\"");
        setMenuText(menu.Name, name, menuName, "name");
        setMenuText(menu.Caption, caption, menuName, "caption");
        setMenuText(menu.Hint, hint, menuName, "hint");
        setMenuText(menu.ParentName, parent, menuName, "parent");
        return menu;
    }

    void setMenuText(char (&field)[kFixedTextSize], const std::string &text,
                     const std::string &menuName, const char *fieldName) {
        if (setFixedText(field, text))
            return;
        warnings_.push_back("warning: " + source_ + ": menu " + menuName + ": " + fieldName +
                            " is " + std::to_string(text.size()) + " bytes long, cut to " +
                            std::to_string(fixedText(field).size()) +
                            " bytes (a menu text holds at most 255)");
    }

    void checkKeys(const QJsonObject &object, const std::string &path,
                   std::initializer_list<std::string_view> known) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string key = it.key().toStdString();
            bool found = false;
            std::string expected;
            for (std::string_view k : known) {
                found = found || k == key;
                expected += (expected.empty() ? "" : ", ") + std::string(k);
            }
            if (!found)
                throw AnswersError(source_ + ": unknown key \"" + join(path, key) +
                                   "\" (expected one of: " + expected + ")");
        }
    }

    void readString(const QJsonObject &object, const char *key, std::string &target,
                    const std::string &path = {}) {
        if (object.contains(QLatin1String(key)))
            target = toString(object.value(QLatin1String(key)), join(path, key));
    }

    void readBool(const QJsonObject &object, const char *key, bool &target) {
        if (!object.contains(QLatin1String(key)))
            return;
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isBool())
            wrongType(key, "true or false", value);
        target = value.toBool();
    }

    std::string toString(const QJsonValue &value, const std::string &path) {
        if (!value.isString())
            wrongType(path, "a string", value);
        const std::string text = value.toString().toStdString();
        // A zero would end the text early in a menu field and land in the source elsewhere.
        if (text.find('\0') != std::string::npos)
            fail(path, "contains a zero character");
        return text;
    }

    std::int32_t toInt32(const QJsonValue &value, const std::string &path) {
        if (!value.isDouble())
            wrongType(path, "an integer", value);
        const double number = value.toDouble();
        if (!std::isfinite(number) || std::trunc(number) != number)
            fail(path, "expected an integer, got " + numberText(value));
        if (number < std::numeric_limits<std::int32_t>::min() ||
            number > std::numeric_limits<std::int32_t>::max())
            fail(path, numberText(value) + " is outside the 32-bit integer range");
        return static_cast<std::int32_t>(number);
    }

    QJsonArray toArray(const QJsonValue &value, const std::string &path) {
        if (!value.isArray())
            wrongType(path, "an array", value);
        return value.toArray();
    }

    QJsonObject toObject(const QJsonValue &value, const std::string &path) {
        if (!value.isObject())
            wrongType(path, "an object", value);
        return value.toObject();
    }

    [[noreturn]] void wrongType(const std::string &path, const char *expected,
                                const QJsonValue &value) {
        fail(path, std::string("expected ") + expected + ", got " + typeName(value));
    }

    [[noreturn]] void fail(const std::string &path, const std::string &what) {
        throw AnswersError(source_ + ": " + path + ": " + what);
    }

    static std::string numberText(const QJsonValue &value) {
        return QJsonDocument(QJsonArray{value})
            .toJson(QJsonDocument::Compact)
            .chopped(1)
            .mid(1)
            .toStdString();
    }

    static const char *typeName(const QJsonValue &value) {
        switch (value.type()) {
        case QJsonValue::Null:
            return "null";
        case QJsonValue::Bool:
            return "a boolean";
        case QJsonValue::Double:
            return "a number";
        case QJsonValue::String:
            return "a string";
        case QJsonValue::Array:
            return "an array";
        case QJsonValue::Object:
            return "an object";
        case QJsonValue::Undefined:
            break;
        }
        return "nothing";
    }

    static std::string join(const std::string &path, std::string_view key) {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }

    std::string source_;
    std::vector<std::string> &warnings_;
};

// Qt's writer sorts object keys; the answers read better in the order of the wizard's pages,
// so objects are written by hand and only the values go through Qt's escaping.
QByteArray jsonValue(const QJsonValue &value) {
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
}

QByteArray jsonString(const std::string &text) {
    return jsonValue(QJsonValue(QString::fromStdString(text)));
}

using Member = std::pair<const char *, QByteArray>;

QByteArray jsonObject(const std::vector<Member> &members, const QByteArray &indent) {
    QByteArray out = "{\n";
    for (std::size_t i = 0; i < members.size(); ++i) {
        out += indent + "  \"" + members[i].first + "\": " + members[i].second;
        out += i + 1 < members.size() ? ",\n" : "\n";
    }
    return out + indent + "}";
}

QByteArray jsonArray(const std::vector<QByteArray> &items) {
    if (items.empty())
        return "[]";
    QByteArray out = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += "    " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    return out + "  ]";
}

const char *boolText(bool value) {
    return value ? "true" : "false";
}

} // namespace

PluginDescription parseAnswers(const QByteArray &json, const std::string &sourceName,
                               std::vector<std::string> &warnings) {
    // Editors on some systems start UTF-8 files with a byte-order mark; JSON itself has none.
    const QByteArray text = json.startsWith("\xEF\xBB\xBF") ? json.mid(3) : json;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        const TextPosition at = textPosition(text, error.offset);
        throw AnswersError(sourceName + ":" + std::to_string(at.line) + ":" +
                           std::to_string(at.column) +
                           ": malformed JSON: " + error.errorString().toStdString());
    }
    if (!document.isObject())
        throw AnswersError(sourceName + ": the answers must be a JSON object, got " +
                           (document.isArray() ? "an array" : "a single value"));
    std::vector<std::string> found;
    PluginDescription d = AnswersReader(sourceName, found).read(document.object());
    warnings.insert(warnings.end(), found.begin(), found.end());
    return d;
}

QByteArray answersJson(const PluginDescription &d) {
    std::vector<QByteArray> buttons;
    for (const ButtonDefinition &b : d.lstButtons)
        buttons.push_back(jsonObject({{"name", jsonString(b.Name)},
                                      {"position", QByteArray::number(b.Position)},
                                      {"hint", jsonString(b.Hint)},
                                      {"toolbar", jsonString(b.toolbarName)}},
                                     "    "));
    std::vector<QByteArray> menus;
    for (const TMenuDefinition &m : d.lstMenus)
        menus.push_back(jsonObject({{"name", jsonString(fixedText(m.Name))},
                                    {"caption", jsonString(fixedText(m.Caption))},
                                    {"position", QByteArray::number(m.Position)},
                                    {"hint", jsonString(fixedText(m.Hint))},
                                    {"parent", jsonString(fixedText(m.ParentName))}},
                                   "    "));
    return jsonObject({{"style", d.isInteractive() ? "\"interactive\"" : "\"simple\""},
                       {"buttons", jsonArray(buttons)},
                       {"menus", jsonArray(menus)},
                       {"sharedUnit", jsonString(d.edtSharedUnit)},
                       {"createShared", boolText(d.cbCreateShare)},
                       {"sharedClientClass", jsonString(d.edtSharedClientClass)},
                       {"sharedServerClass", jsonString(d.edtSharedServer)},
                       {"supportsName", boolText(d.cgbName)},
                       {"pluginName", jsonString(d.edtPluginName)},
                       {"supportsVersion", boolText(d.cgbVersion)},
                       {"version", QByteArray::number(d.SpinEdit3)},
                       {"className", jsonString(d.edtClassName)},
                       {"unitFile", jsonString(d.edtFileName)},
                       {"projectFile", jsonString(d.edtProjName)}},
                      "") +
           "\n";
}

TextPosition textPosition(const QByteArray &text, qsizetype offset) {
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    TextPosition at;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++at.line;
            lineStart = i + 1;
        }
    }
    at.column = static_cast<int>(offset - lineStart) + 1;
    return at;
}

} // namespace halvex
