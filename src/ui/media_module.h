#pragma once

#include "media/media_module_api.h"

namespace MediaModule {

// The media module, loaded on the first call; null, with a warning logged once, when it cannot
// be loaded, in which case nothing plays, records or films.
Media::Module *get();

} // namespace MediaModule
