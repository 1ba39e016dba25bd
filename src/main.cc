#include "engine/appcore_entry.h"

extern "C" __attribute__((visibility("default"))) void
appcore_main(const qv::engine::AppcoreContext* context) {}
