// A host on the installed runtime: a menu with a Tools item, an image list and a control bar, the
// add-in named on the command line loaded into it, its Run item clicked, and unloaded again.
#include "addin/AddinManager.h"
#include "addin/AddinPanel.h"
#include "controls/HalvexButton.h"
#include "platform/Component.h"
#include "platform/ImageList.h"
#include "platform/Menus.h"
#include "platform/ModalServices.h"

#include <QApplication>
#include <QWidget>
#include <iostream>

namespace {

// Message boxes are printed and answered with OK.
class PrintingModalServices : public halvex::ModalServices {
public:
    int messageBox(QWidget *, const QString &text, const QString &, int) override {
        std::cout << "box: " << text.toStdString() << '\n';
        return halvex::id::OK;
    }
    QString inputBox(QWidget *, const QString &, const QString &, const QString &initial) override {
        return initial;
    }
    std::optional<QString> openFile(QWidget *, const halvex::OpenFileRequest &) override {
        return std::nullopt;
    }
    void showHelp(QWidget *, const QString &, int) override {}
};

halvex::TMenuItem *findItem(halvex::TMenuItem *parent, const std::string &name) {
    for (int i = 0; i < parent->Count(); ++i) {
        if (parent->Items(i)->Name() == name)
            return parent->Items(i);
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::cerr << "usage: consumer-host ADDIN\n";
        return 2;
    }
    QApplication application(argc, argv);
    PrintingModalServices modal;
    halvex::TMenu menu;
    auto *tools = new halvex::TMenuItem();
    tools->SetName("mnuTools");
    tools->SetCaption("&Tools");
    menu.Items()->Add(tools);
    halvex::ImageList images(16, 16);
    QWidget bar;
    // Made last, so that it goes first: unloading needs the menu and the images.
    halvex::THalvexAddinManager manager;
    manager.setModalServices(&modal);
    manager.SetMenu(&menu);
    manager.SetImageList(&images);
    manager.SetControlBar(&bar);
    manager.Loaded();

    const halvex::TAddinLoadResult result = manager.loadAddin(argv[1]);
    if (!result) {
        std::cout << result.Message << '\n';
        return 1;
    }
    std::cout << "loaded " << result.Name << '\n';
    for (int i = 0; i < tools->Count(); ++i)
        std::cout << "item " << tools->Items(i)->Name() << '\n';
    if (halvex::TMenuItem *run = findItem(tools, "mnuToolsRun"))
        run->Click();
    for (const std::string &name : manager.toolbarNames())
        std::cout << "toolbar " << name << ": " << manager.toolbarPanel(name)->ButtonCount
                  << " buttons\n";
    if (!manager.UnloadAddin(result.Name))
        return 1;
    int buttons = 0;
    for (const std::string &name : manager.toolbarNames())
        buttons += manager.toolbarPanel(name)->ButtonCount;
    std::cout << "unloaded " << result.Name << ": " << tools->Count() << " items, " << buttons
              << " buttons left\n";
    return 0;
}
