// Loses one allocation of ours on purpose, with or without a Qt application around it. Under
// the sanitizers the leak check must report it; the tests that run this program expect the
// report, so a setting or a suppression that hides our own leaks fails them.
#include <QApplication>
#include <cstring>
#include <memory>
#include <thread>

namespace {

char *volatile lost = nullptr;

// On a thread of its own, so that no stale copy of the pointer is left on the main stack for
// the leak check to find.
void loseMemory() {
    lost = new char[64];
    lost = nullptr;
}

} // namespace

int main(int argc, char *argv[]) {
    std::unique_ptr<QApplication> application;
    if (argc > 1 && std::strcmp(argv[1], "--qt") == 0)
        application = std::make_unique<QApplication>(argc, argv);
    std::thread(loseMemory).join();
    return 0;
}
