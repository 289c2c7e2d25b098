// An entry point written without the SDK: the library declares no interface version.
extern "C" __attribute__((visibility("default"))) bool HalvexAddinManagerPlugin(void *, void **) {
    return true;
}
