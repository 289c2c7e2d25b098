// The Palette add-in: what an add-in can do with toolbars and pictures, written against the
// Halvex add-in SDK alone.
//
// It draws its pictures itself and hands them to the host's image list (AddBitmap, AddIcon).
// Its "Palette" toolbar shows three shapes as a group of buttons of which one is down at a
// time, a separator, a flip button and a Lock button. flip reads the chosen shape back from the
// image list (GetBitmap), turns it upside down, adds the copy and puts it on a second toolbar,
// "Flipped", which the host makes on first use and hides again once Clear has emptied it. Lock
// disables the shape buttons and swaps its own picture and hint. The Palette menu offers the
// same with pictures beside the items, and About reads the icon back (GetIcon) and counts the
// images (GetImageCount).
#include <cstdint>
#include <halvex/HalvexAddinManagerShared.h>
#include <string>
#include <utility>
#include <vector>

using namespace halvex::sdk;

namespace {

// Pictures are 16 x 16, the size of the host's image list, pixels 0xAARRGGBB.
constexpr int kSide = 16;
constexpr std::uint32_t kRed = 0xFFD03030;
constexpr std::uint32_t kBlue = 0xFF3060D0;
constexpr std::uint32_t kGreen = 0xFF30A040;
constexpr std::uint32_t kGrey = 0xFF606060;
constexpr std::uint32_t kGold = 0xFFE0A020;

// Whether the pixel at (x, y) belongs to a shape; (0, 0) is the top left.
using TShape = bool (*)(int x, int y);

bool circle(int x, int y) {
    const int dx = 2 * x - 15, dy = 2 * y - 15; // doubled, so the centre falls between pixels
    return dx * dx + dy * dy <= 13 * 13;
}
bool square(int x, int y) {
    return x >= 2 && x <= 13 && y >= 2 && y <= 13;
}
bool triangle(int x, int y) {
    // Apex at the top, base at the bottom.
    return y >= 2 && y <= 13 && 2 * x - 15 <= y - 1 && 15 - 2 * x <= y - 1;
}
bool diamond(int x, int y) {
    const int dx = 2 * x - 15, dy = 2 * y - 15;
    return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) <= 14;
}
bool arrowsUpDown(int x, int y) {
    const bool shaft = x >= 7 && x <= 8 && y >= 3 && y <= 12;
    const bool up = y <= 5 && y >= 1 && x >= 8 - (y - 1) && x <= 7 + (y - 1);
    const bool down = y >= 10 && y <= 14 && x >= 8 - (14 - y) && x <= 7 + (14 - y);
    return shaft || up || down;
}
bool lockClosed(int x, int y) {
    const bool body = x >= 3 && x <= 12 && y >= 7 && y <= 14;
    const bool shackle = y >= 2 && y <= 6 && (x == 5 || x == 10 || (y <= 3 && x >= 5 && x <= 10));
    return body || shackle;
}
bool lockOpen(int x, int y) {
    const bool body = x >= 3 && x <= 12 && y >= 7 && y <= 14;
    const bool shackle = y >= 1 && y <= 5 && (x == 8 || x == 13 || (y <= 2 && x >= 8 && x <= 13));
    return body || shackle;
}

// A new picture of one shape in one colour on a transparent ground.
template <class THandle> void Paint(THandle *picture, TShape shape, std::uint32_t colour) {
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (shape(x, y))
                picture->Pixels[y * kSide + x] = colour;
        }
    }
}

// The host takes the picture over in AddBitmap and frees it; we never free it ourselves.
std::int32_t addPicture(THToolServices *service, TShape shape, std::uint32_t colour) {
    HBitmap bitmap = HalvexCreateBitmap(kSide, kSide);
    if (!bitmap)
        return -1;
    Paint(bitmap, shape, colour);
    return service->AddBitmap(bitmap);
}

class TPalettePlugin {
public:
    explicit TPalettePlugin(THToolServices *service);
    ~TPalettePlugin();

    TPalettePlugin(const TPalettePlugin &) = delete;
    TPalettePlugin &operator=(const TPalettePlugin &) = delete;

private:
    struct TShapeButton {
        const char *name;
        std::int32_t image;
        THButtonItem *button;
    };

    void shapeButtonClick(THButtonItem *sender);
    void btnFlipButtonClick(THButtonItem *sender);
    void btnLockButtonClick(THButtonItem *sender);
    void mnuPaletteFlipMenuClick(THMenuItem *sender);
    void mnuPaletteClearMenuClick(THMenuItem *sender);
    void mnuPaletteLockMenuClick(THMenuItem *sender);
    void mnuPaletteAboutMenuClick(THMenuItem *sender);

    THMenuItem *addItem(const char *caption, const char *hint, std::int32_t image,
                        THMenuClickEvent onClick);
    void flip();
    void Clear();
    void toggleLock();

    THToolServices *FService;
    std::vector<TShapeButton> FShapes;
    // The shape whose button is down; none until one is clicked.
    const TShapeButton *FChosen = nullptr;
    bool FLocked = false;
    std::int32_t FLockedImage = -1;
    std::int32_t FUnlockedImage = -1;
    std::int32_t FIcon = -1;

    THButtonItem *btnSeparator = nullptr;
    THButtonItem *btnFlip = nullptr;
    THButtonItem *btnLock = nullptr;
    std::vector<THButtonItem *> FFlipped;

    THMenuItem *mnuPalette_ = nullptr;
    std::vector<THMenuItem *> FItems;
    THMenuItem *mnuPaletteLock_ = nullptr;
};

constexpr char kToolbar[] = "Palette";
constexpr char kFlippedToolbar[] = "Flipped";
// Buttons of one toolbar with the same non-zero group index: at most one of them is down.
constexpr std::int32_t kShapeGroup = 1;

TPalettePlugin::TPalettePlugin(THToolServices *service) : FService(service) {
    // Pictures first: each AddBitmap returns the index of the new image in the host's list.
    // Other add-ins add images too, so keep the indexes, never assume them.
    FShapes = {{"Circle", addPicture(FService, circle, kRed), nullptr},
               {"Square", addPicture(FService, square, kBlue), nullptr},
               {"Triangle", addPicture(FService, triangle, kGreen), nullptr}};
    const std::int32_t flipImage = addPicture(FService, arrowsUpDown, kGrey);
    FLockedImage = addPicture(FService, lockClosed, kGold);
    FUnlockedImage = addPicture(FService, lockOpen, kGold);
    // Icons go the same way; this one marks the About item.
    if (HIcon icon = HalvexCreateIcon(kSide, kSide)) {
        Paint(icon, diamond, kBlue);
        FIcon = FService->AddIcon(icon);
    }

    // The toolbar: buttons are ordered by position, whatever the order of insertion.
    int position = 0;
    for (TShapeButton &shape : FShapes) {
        shape.button = FService->InsertButton(
            position++, StringToHString(kToolbar), StringToHString(shape.name),
            HalvexButtonClick<&TPalettePlugin::shapeButtonClick>(this));
        shape.button->SetImageIndex(shape.image); // copies the image into the button once
        shape.button->SetGroupIndex(kShapeGroup);
    }
    btnSeparator =
        FService->InsertButton(position++, StringToHString(kToolbar), StringToHString(""), {});
    btnSeparator->SetButtonStyle(hbVSeperator);
    btnFlip = FService->InsertButton(position++, StringToHString(kToolbar),
                                     StringToHString("Flip the chosen shape"),
                                     HalvexButtonClick<&TPalettePlugin::btnFlipButtonClick>(this));
    btnFlip->SetImageIndex(flipImage);
    btnLock = FService->InsertButton(position++, StringToHString(kToolbar),
                                     StringToHString("Lock the shapes"),
                                     HalvexButtonClick<&TPalettePlugin::btnLockButtonClick>(this));
    btnLock->SetImageIndex(FUnlockedImage);

    // The menu goes before the host's last one (its Help menu, as a rule).
    const std::int32_t count = FService->GetMenuCount();
    mnuPalette_ =
        FService->InsertMenu(count > 0 ? count - 1 : 0, nullptr, StringToHString("&Palette"), {});
    if (!mnuPalette_)
        return; // a host without a menu: the toolbar is all there is
    addItem("&flip Shape", "Adds the chosen shape upside down to the Flipped toolbar", flipImage,
            HalvexMenuClick<&TPalettePlugin::mnuPaletteFlipMenuClick>(this));
    addItem("&Clear Flipped", "Empties the Flipped toolbar", -1,
            HalvexMenuClick<&TPalettePlugin::mnuPaletteClearMenuClick>(this));
    mnuPaletteLock_ = addItem("&Lock Shapes", "Disables the shape buttons", FLockedImage,
                              HalvexMenuClick<&TPalettePlugin::mnuPaletteLockMenuClick>(this));
    addItem("-", "", -1, {});
    addItem("&About Palette...", "Counts the host's images", FIcon,
            HalvexMenuClick<&TPalettePlugin::mnuPaletteAboutMenuClick>(this));
}

TPalettePlugin::~TPalettePlugin() {
    Clear();
    FService->RemoveButton(btnLock);
    FService->RemoveButton(btnFlip);
    FService->RemoveButton(btnSeparator);
    for (TShapeButton &shape : FShapes)
        FService->RemoveButton(shape.button);
    for (auto item = FItems.rbegin(); item != FItems.rend(); ++item)
        FService->RemoveMenu(*item);
    FService->RemoveMenu(mnuPalette_);
    // The images stay in the host's list: it has no way to take one out, and indexes must not
    // move under other add-ins' feet.
}

THMenuItem *TPalettePlugin::addItem(const char *caption, const char *hint, std::int32_t image,
                                    THMenuClickEvent onClick) {
    THMenuItem *item = FService->InsertMenu(mnuPalette_->GetCount(), mnuPalette_,
                                            StringToHString(caption), onClick);
    if (!item)
        return nullptr;
    if (*hint)
        item->SetHint(StringToHString(hint));
    if (image >= 0)
        item->SetImageIndex(image);
    FItems.push_back(item);
    return item;
}

void TPalettePlugin::shapeButtonClick(THButtonItem *sender) {
    // One handler for the three buttons: sender tells which was clicked.
    for (const TShapeButton &shape : FShapes) {
        if (shape.button == sender)
            FChosen = &shape;
    }
}

void TPalettePlugin::flip() {
    if (!FChosen) {
        FService->MessageBox(StringToHString("Choose a shape on the Palette toolbar first."),
                             mbIconExclamation | mbOk);
        return;
    }
    // GetBitmap hands out a new picture that is ours to free, or to pass on to AddBitmap.
    HBitmap bitmap = nullptr;
    FService->GetBitmap(FChosen->image, bitmap);
    if (!bitmap)
        return;
    for (int y = 0; y < bitmap->Height / 2; ++y) {
        std::uint32_t *top = bitmap->Pixels + y * bitmap->Width;
        std::uint32_t *bottom = bitmap->Pixels + (bitmap->Height - 1 - y) * bitmap->Width;
        for (int x = 0; x < bitmap->Width; ++x)
            std::swap(top[x], bottom[x]);
    }
    const std::int32_t image = FService->AddBitmap(bitmap);
    const std::string hint = std::string(FChosen->name) + " upside down";
    THButtonItem *button =
        FService->InsertButton(static_cast<std::int32_t>(FFlipped.size()),
                               StringToHString(kFlippedToolbar), StringToHString(hint), {});
    button->SetImageIndex(image);
    FFlipped.push_back(button);
}

void TPalettePlugin::Clear() {
    for (THButtonItem *button : FFlipped)
        FService->RemoveButton(button);
    FFlipped.clear();
}

void TPalettePlugin::toggleLock() {
    FLocked = !FLocked;
    for (const TShapeButton &shape : FShapes)
        shape.button->SetEnabled(!FLocked);
    btnLock->SetImageIndex(FLocked ? FLockedImage : FUnlockedImage);
    btnLock->SetHint(StringToHString(FLocked ? "Unlock the shapes" : "Lock the shapes"));
    if (mnuPaletteLock_)
        mnuPaletteLock_->SetChecked(FLocked);
}

void TPalettePlugin::btnFlipButtonClick(THButtonItem *) {
    flip();
}

void TPalettePlugin::btnLockButtonClick(THButtonItem *) {
    toggleLock();
}

void TPalettePlugin::mnuPaletteFlipMenuClick(THMenuItem *) {
    flip();
}

void TPalettePlugin::mnuPaletteClearMenuClick(THMenuItem *) {
    Clear();
}

void TPalettePlugin::mnuPaletteLockMenuClick(THMenuItem *) {
    toggleLock();
}

void TPalettePlugin::mnuPaletteAboutMenuClick(THMenuItem *) {
    std::string text = "Palette draws its own pictures.\n\nThe host's image list holds " +
                       std::to_string(FService->GetImageCount()) + " images.";
    // GetIcon, like GetBitmap, hands out a copy that the caller frees.
    HIcon icon = nullptr;
    if (FIcon >= 0)
        FService->GetIcon(FIcon, icon);
    if (icon) {
        text += "\nThe About icon is image " + std::to_string(FIcon) + ", " +
                std::to_string(icon->Width) + " x " + std::to_string(icon->Height) + " pixels.";
        HalvexFreeIcon(icon);
    }
    if (FChosen)
        text += "\nThe chosen shape is the " + std::string(FChosen->name) + ".";
    FService->MessageBox(StringToHString(text), mbIconInformation | mbOk);
}

TPalettePlugin *palettePlugin = nullptr;

void PluginExit() {
    delete palettePlugin;
    palettePlugin = nullptr;
}

} // namespace

HALVEX_ADDIN_ENTRY(params, exitProc) {
    palettePlugin = new TPalettePlugin(params->Service);
    HalvexSetExitProc(exitProc, PluginExit);
    return true;
}
