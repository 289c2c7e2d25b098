// An add-in for the Halvex host, written by halvex-plugin-gen from the wizard's answers. Its
// class puts the add-in's menu items and toolbar buttons into the host and takes them out
// again; the click handlers are yours to fill in.
#include <halvex/HalvexAddinManagerShared.h>

namespace {

class TWordCount {
public:
    explicit TWordCount(THToolServices *service);
    ~TWordCount();

    TWordCount(const TWordCount &) = delete;
    TWordCount &operator=(const TWordCount &) = delete;

private:
    void mnuWordCountMenuClick(THMenuItem *Sender);
    void mnuCountsMenuClick(THMenuItem *Sender);
    void mnuCountsLinesMenuClick(THMenuItem *Sender);
    void btnCountButtonClick(THButtonItem *Sender);

    THToolServices *FService;
    THMenuItem *mnuWordCount_ = nullptr;
    THMenuItem *mnuCounts_ = nullptr;
    THMenuItem *mnuCountsLines_ = nullptr;
    THButtonItem *btnCount_ = nullptr;
};

TWordCount::TWordCount(THToolServices *service) : FService(service) {
    if (THMenuItem *parent = FService->FindMenu(StringToHString("mnuTools")))
        mnuWordCount_ = FService->InsertMenu(99, parent, StringToHString("&Word Count"),
                                             HalvexMenuClick<&TWordCount::mnuWordCountMenuClick>(this));
    if (mnuWordCount_)
        mnuWordCount_->SetHint(StringToHString("Counts the words"));
    mnuCounts_ = FService->InsertMenu(5, nullptr, StringToHString("Counts"),
                                      HalvexMenuClick<&TWordCount::mnuCountsMenuClick>(this));
    if (mnuCounts_)
        mnuCounts_->SetHint(StringToHString("Counts"));
    if (FService->FindMenu(StringToHString("mnuCounts")))
        mnuCountsLines_ = FService->InsertMenu(0, mnuCounts_, StringToHString("&Lines"),
                                               HalvexMenuClick<&TWordCount::mnuCountsLinesMenuClick>(this));
    if (mnuCountsLines_)
        mnuCountsLines_->SetHint(StringToHString("Counts the lines"));

    btnCount_ = FService->InsertButton(1, StringToHString("Standard Toolbar"),
                                       StringToHString("Count the words"),
                                       HalvexButtonClick<&TWordCount::btnCountButtonClick>(this));
}

TWordCount::~TWordCount() {
    FService->RemoveMenu(mnuWordCount_);
    FService->RemoveMenu(mnuCounts_);
    FService->RemoveMenu(mnuCountsLines_);
    FService->RemoveButton(btnCount_);
}

void TWordCount::mnuWordCountMenuClick(THMenuItem * /*Sender*/) {
    // Add code here for the menu click.
}

void TWordCount::mnuCountsMenuClick(THMenuItem * /*Sender*/) {
    // Add code here for the menu click.
}

void TWordCount::mnuCountsLinesMenuClick(THMenuItem * /*Sender*/) {
    // Add code here for the menu click.
}

void TWordCount::btnCountButtonClick(THButtonItem * /*Sender*/) {
    // Add code here for the button click.
}

TWordCount *wordCount = nullptr;

// The host calls it once, before it unloads the library.
void PluginExit() {
    delete wordCount;
    wordCount = nullptr;
}

} // namespace

// The host calls it once it has loaded the library; false or an exception refuses the load.
HALVEX_ADDIN_ENTRY(InParams, ExitProc) {
    wordCount = new TWordCount(InParams->Service);
    HalvexSetExitProc(ExitProc, PluginExit);
    return true;
}
