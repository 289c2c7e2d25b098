#include "generator/CppAddin.h"

#include "generator/Checks.h"
#include "generator/Utf8.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace halvex {

namespace {

constexpr std::string_view kCppKeywords[] = {"alignas",
                                             "alignof",
                                             "and",
                                             "and_eq",
                                             "asm",
                                             "atomic_cancel",
                                             "atomic_commit",
                                             "atomic_noexcept",
                                             "auto",
                                             "bitand",
                                             "bitor",
                                             "bool",
                                             "break",
                                             "case",
                                             "catch",
                                             "char",
                                             "char8_t",
                                             "char16_t",
                                             "char32_t",
                                             "class",
                                             "compl",
                                             "concept",
                                             "const",
                                             "consteval",
                                             "constexpr",
                                             "constinit",
                                             "const_cast",
                                             "continue",
                                             "co_await",
                                             "co_return",
                                             "co_yield",
                                             "decltype",
                                             "default",
                                             "delete",
                                             "do",
                                             "double",
                                             "dynamic_cast",
                                             "else",
                                             "enum",
                                             "explicit",
                                             "export",
                                             "extern",
                                             "false",
                                             "float",
                                             "for",
                                             "friend",
                                             "goto",
                                             "if",
                                             "inline",
                                             "int",
                                             "long",
                                             "mutable",
                                             "namespace",
                                             "new",
                                             "noexcept",
                                             "not",
                                             "not_eq",
                                             "nullptr",
                                             "operator",
                                             "or",
                                             "or_eq",
                                             "private",
                                             "protected",
                                             "public",
                                             "reflexpr",
                                             "register",
                                             "reinterpret_cast",
                                             "requires",
                                             "return",
                                             "short",
                                             "signed",
                                             "sizeof",
                                             "static",
                                             "static_assert",
                                             "static_cast",
                                             "struct",
                                             "switch",
                                             "synchronized",
                                             "template",
                                             "this",
                                             "thread_local",
                                             "throw",
                                             "true",
                                             "try",
                                             "typedef",
                                             "typeid",
                                             "typename",
                                             "union",
                                             "unsigned",
                                             "using",
                                             "virtual",
                                             "void",
                                             "volatile",
                                             "wchar_t",
                                             "while",
                                             "xor",
                                             "xor_eq"};

// The folder part of a name, with its last '/', or nothing for a bare name.
std::string_view folderPart(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Characters that show nothing or turn the text's direction, so that a literal holding them
// would not read as it compiles; compilers warn about the direction marks too.
bool invisible(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0xAD || c == 0x061C || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

char32_t codePoint(std::string_view sequence) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    switch (sequence.size()) {
    case 2:
        return (char32_t(byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
        return (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) |
               (byte(2) & 0x3F);
    case 4:
        return (char32_t(byte(0) & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
               (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    default:
        return byte(0);
    }
}

void appendOctal(std::string &out, unsigned char byte) {
    // Always three digits, so that a digit after the escape is never taken into it.
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

// A CMake name that needs no quotes: what CMake takes as a target name, and folders.
bool plainForCMake(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.' || c == '+' || c == '-' || c == '/';
    });
}

// The lines of the source, handed to the buffer one by one.
class SourceWriter {
public:
    explicit SourceWriter(UnitBuffer &buffer) : buffer_(buffer) {}

    void line(std::string_view text = {}) {
        buffer_.append(text);
        buffer_.append("\n");
    }
    template <class... Parts> void line(std::string_view first, const Parts &...rest) {
        text_.assign(first);
        (text_.append(rest), ...);
        line(std::string_view(text_));
    }

private:
    UnitBuffer &buffer_;
    std::string text_;
};

std::string member(std::string_view name) {
    return std::string(name) + "_";
}

// "FService->InsertMenu(" and the like at `indent`, its arguments filled into lines of at most
// kColumns bytes where they fit, each further line under the first argument.
constexpr std::size_t kColumns = 100;

void call(SourceWriter &out, std::string_view indent, std::string_view head,
          std::initializer_list<std::string_view> arguments, std::string_view tail) {
    std::string current = std::string(indent) + std::string(head);
    const std::string under(current.size(), ' ');
    std::size_t i = 0;
    for (const std::string_view argument : arguments) {
        const std::string piece =
            std::string(argument) +
            std::string(++i == arguments.size() ? tail : std::string_view(","));
        if (i == 1) {
            current += piece;
        } else if (current.size() + 1 + piece.size() <= kColumns) {
            current += ' ';
            current += piece;
        } else {
            out.line(current);
            current = under + piece;
        }
    }
    out.line(current);
}

} // namespace

std::string cppSourceFileName(const std::string &unitFile) {
    return std::string(folderPart(unitFile)) + moduleName(unitFile) + ".cpp";
}

std::string cppProjectFileName(const std::string &projectFile) {
    if (projectFile.empty())
        return {};
    return std::string(folderPart(projectFile)) + "CMakeLists.txt";
}

std::string cppTargetName(const PluginDescription &d) {
    return moduleName(d.edtProjName);
}

std::string cppInstanceName(const PluginDescription &d) {
    std::string name = instanceVariableName(d.edtClassName);
    if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z')
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
    return isCppIdentifier(name) ? name : std::string("plugin");
}

bool isCppIdentifier(std::string_view name) {
    return !notACppIdentifier(name);
}

std::optional<std::string> notACppIdentifier(std::string_view name) {
    if (!isIdentifier(name))
        return "not a C++ identifier";
    if (std::find(std::begin(kCppKeywords), std::end(kCppKeywords), name) != std::end(kCppKeywords))
        return "a C++ keyword";
    return std::nullopt;
}

std::string cppStringLiteral(std::string_view text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = characterLength(text, at);
        const std::string_view character = text.substr(at, length);
        const auto byte = static_cast<unsigned char>(text[at]);
        at += length;
        if (length > 1 || byte >= 0x80) {
            if (isValidUtf8(character) && !invisible(codePoint(character))) {
                out += character;
            } else {
                for (const char c : character)
                    appendOctal(out, static_cast<unsigned char>(c));
            }
            continue;
        }
        switch (byte) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '?':
            // "??=" and its kin were trigraphs; "?\?" reads the same and never was.
            out += out.back() == '?' ? "\\?" : "?";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F)
                appendOctal(out, byte);
            else
                out += static_cast<char>(byte);
        }
    }
    return out + "\"";
}

std::string cmakeArgument(std::string_view text) {
    if (plainForCMake(text))
        return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\':
        case '"':
        case '$':
            out += '\\';
            out += c;
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

void buildCppSource(UnitBuffer &buffer, const PluginDescription &d) {
    buffer.replace("");
    SourceWriter out(buffer);
    const std::string &className = d.edtClassName;
    const std::string instance = cppInstanceName(d);
    const bool names = d.isInteractive() && d.cgbName;
    const bool versions = d.isInteractive() && d.cgbVersion;

    out.line("// An add-in for the Halvex host, written by halvex-plugin-gen from the wizard's "
             "answers. Its");
    out.line("// class puts the add-in's menu items and toolbar buttons into the host and takes "
             "them out");
    out.line("// again; the click handlers are yours to fill in.");
    out.line("#include <halvex/HalvexAddinManagerShared.h>");
    out.line();
    out.line("namespace {");
    out.line();
    out.line("class ", className, " {");
    out.line("public:");
    out.line("    explicit ", className, "(THToolServices *service);");
    out.line("    ~", className, "();");
    out.line();
    out.line("    ", className, "(const ", className, " &) = delete;");
    out.line("    ", className, " &operator=(const ", className, " &) = delete;");
    if (names || versions) {
        out.line();
        out.line("    // What the host lists the add-in by.");
        if (names)
            out.line("    HString GetName() const;");
        if (versions)
            out.line("    std::int32_t GetVersion() const;");
    }
    out.line();
    out.line("private:");
    for (const MenuDefinition &menu : d.lstMenus)
        out.line("    void ", fieldText(menu.Name), "MenuClick(THMenuItem *Sender);");
    for (const ButtonDefinition &button : d.lstButtons)
        out.line("    void ", button.Name, "ButtonClick(THButtonItem *Sender);");
    if (!d.lstMenus.empty() || !d.lstButtons.empty()) {
        out.line();
        out.line("    THToolServices *FService;");
    } else {
        // Nothing reads it yet, which clang would warn about.
        out.line("    // The host's services, for what you add.");
        out.line("    [[maybe_unused]] THToolServices *FService;");
    }
    for (const MenuDefinition &menu : d.lstMenus)
        out.line("    THMenuItem *", member(fieldText(menu.Name)), " = nullptr;");
    for (const ButtonDefinition &button : d.lstButtons)
        out.line("    THButtonItem *", member(button.Name), " = nullptr;");
    out.line("};");
    out.line();

    // The constructor inserts as the Pascal unit does; only a call on an item the host did not
    // make is left out, where Pascal would raise.
    const bool empty = d.lstMenus.empty() && d.lstButtons.empty();
    out.line(className, "::", className, "(THToolServices *service) : FService(service) {",
             empty ? "}" : "");
    std::string field, target, handler;
    for (const MenuDefinition &menu : d.lstMenus) {
        const std::string_view name = fieldText(menu.Name);
        const std::string_view parent = fieldText(menu.ParentName);
        field = member(name);
        handler.assign("HalvexMenuClick<&").append(className).append("::").append(name);
        handler.append("MenuClick>(this)");
        const std::string caption =
            "StringToHString(" + cppStringLiteral(fieldText(menu.Caption)) + ")";
        const std::string position = std::to_string(menu.Position);
        if (parent.empty()) {
            call(out, "    ", field + " = FService->InsertMenu(",
                 {position, "nullptr", caption, handler}, ");");
        } else {
            // A parent that is one of the add-in's own menus is that menu's member; any other,
            // such as the host's Tools menu, is the item just looked up.
            const auto own = std::find_if(d.lstMenus.begin(), d.lstMenus.end(), [&](const auto &m) {
                return lowerCase(fieldText(m.Name)) == lowerCase(parent);
            });
            const std::string lookup =
                "FService->FindMenu(StringToHString(" + cppStringLiteral(parent) + "))";
            if (own != d.lstMenus.end()) {
                target = member(fieldText(own->Name));
                out.line("    if (", lookup, ")");
            } else {
                target = "parent";
                out.line("    if (THMenuItem *parent = ", lookup, ")");
            }
            call(out, "        ", field + " = FService->InsertMenu(",
                 {position, target, caption, handler}, ");");
        }
        out.line("    if (", field, ")");
        out.line("        ", field, "->SetHint(StringToHString(",
                 cppStringLiteral(fieldText(menu.Hint)), "));");
    }
    if (!d.lstMenus.empty() && !d.lstButtons.empty())
        out.line();
    for (const ButtonDefinition &button : d.lstButtons) {
        handler.assign("HalvexButtonClick<&").append(className).append("::").append(button.Name);
        handler.append("ButtonClick>(this)");
        call(out, "    ", member(button.Name) + " = FService->InsertButton(",
             {std::to_string(button.Position),
              "StringToHString(" + cppStringLiteral(button.toolbarName) + ")",
              "StringToHString(" + cppStringLiteral(button.Hint) + ")", handler},
             ");");
    }
    if (!empty)
        out.line("}");
    out.line();

    out.line(className, "::~", className, "() {", empty ? "}" : "");
    for (const MenuDefinition &menu : d.lstMenus)
        out.line("    FService->RemoveMenu(", member(fieldText(menu.Name)), ");");
    for (const ButtonDefinition &button : d.lstButtons)
        out.line("    FService->RemoveButton(", member(button.Name), ");");
    if (!empty)
        out.line("}");

    if (names) {
        out.line();
        out.line("HString ", className, "::GetName() const {");
        out.line("    return StringToHString(", cppStringLiteral(d.edtPluginName), ");");
        out.line("}");
    }
    if (versions) {
        out.line();
        out.line("std::int32_t ", className, "::GetVersion() const {");
        out.line("    return ", std::to_string(d.SpinEdit3), ";");
        out.line("}");
    }

    for (const MenuDefinition &menu : d.lstMenus) {
        out.line();
        out.line("void ", className, "::", fieldText(menu.Name),
                 "MenuClick(THMenuItem * /*Sender*/) {");
        out.line("    // Add code here for the menu click.");
        out.line("}");
    }
    for (const ButtonDefinition &button : d.lstButtons) {
        out.line();
        out.line("void ", className, "::", button.Name, "ButtonClick(THButtonItem * /*Sender*/) {");
        out.line("    // Add code here for the button click.");
        out.line("}");
    }

    out.line();
    out.line(className, " *", instance, " = nullptr;");
    out.line();
    out.line("// The host calls it once, before it unloads the library.");
    out.line("void PluginExit() {");
    out.line("    delete ", instance, ";");
    out.line("    ", instance, " = nullptr;");
    out.line("}");
    out.line();
    out.line("} // namespace");
    out.line();
    out.line("// The host calls it once it has loaded the library; false or an exception refuses "
             "the load.");
    out.line("HALVEX_ADDIN_ENTRY(InParams, ExitProc) {");
    out.line("    ", instance, " = new ", className, "(InParams->Service);");
    out.line("    HalvexSetExitProc(ExitProc, PluginExit);");
    out.line("    return true;");
    out.line("}");
    if (names) {
        out.line();
        out.line("HALVEX_ADDIN_NAME() {");
        out.line("    return ", instance, "->GetName();");
        out.line("}");
    }
    if (versions) {
        out.line();
        out.line("HALVEX_ADDIN_VERSION() {");
        out.line("    return ", instance, "->GetVersion();");
        out.line("}");
    }
}

void buildCppProject(UnitBuffer &buffer, const PluginDescription &d, std::string_view sourcePath) {
    buffer.replace("");
    SourceWriter out(buffer);
    const std::string target = cppTargetName(d);
    out.line("# The add-in's CMake project, written by halvex-plugin-gen. To build it against an");
    out.line("# installed Halvex:");
    out.line("#   cmake -S . -B build -DCMAKE_PREFIX_PATH=<prefix of the Halvex installation>");
    out.line("#   cmake --build build");
    if (plainForCMake(target) && target.find('/') == std::string::npos)
        out.line("#   halvex-addin-host build/lib", target, ".so");
    out.line("cmake_minimum_required(VERSION 3.25)");
    out.line("project(", cmakeArgument(target), " LANGUAGES CXX)");
    out.line();
    out.line("# The SDK alone: add-ins need neither Qt nor the host's runtime.");
    out.line("find_package(HalvexAddinManager REQUIRED COMPONENTS Sdk)");
    out.line();
    out.line("# The library is lib<target>.so, and the host calls the add-in by the target's "
             "name.");
    out.line("halvex_add_addin(", cmakeArgument(target), " ", cmakeArgument(sourcePath), ")");
}

std::string cppSourceReference(const std::string &sourceFile, const std::string &projectFile) {
    namespace fs = std::filesystem;
    const fs::path source(sourceFile);
    const fs::path folder(folderPart(projectFile).empty() ? std::string(".")
                                                          : std::string(folderPart(projectFile)));
    if (source.is_absolute() == folder.is_absolute()) {
        const fs::path relative =
            source.lexically_normal().lexically_relative(folder.lexically_normal());
        if (!relative.empty())
            return relative.generic_string();
    }
    std::error_code error;
    const fs::path absolute = fs::absolute(source, error);
    return error ? sourceFile : absolute.lexically_normal().generic_string();
}

std::string buildCppSourceText(const PluginDescription &d) {
    UnitBuffer buffer;
    buildCppSource(buffer, d);
    return buffer.take();
}

std::string buildCppProjectText(const PluginDescription &d, std::string_view sourcePath) {
    UnitBuffer buffer;
    buildCppProject(buffer, d, sourcePath);
    return buffer.take();
}

} // namespace halvex
