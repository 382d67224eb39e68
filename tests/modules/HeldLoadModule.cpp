// A module whose load the module loader's test holds: its library's constructor runs inside the
// load, and there calls back into the test program, which returns when the test lets the load go.

extern "C" void briartonTestModuleLoading();

extern "C" __attribute__((visibility("default"))) int briartonHeldModuleAnswer() {
    return 42;
}

namespace {

struct HoldTheLoad {
    HoldTheLoad() { briartonTestModuleLoading(); }
};

const HoldTheLoad holdTheLoad;

}  // namespace
