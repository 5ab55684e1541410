#pragma once

// Reads the system's font list and registers the icon font on a worker thread while the GUI
// thread builds the first screen, so that the first text measured there finds them ready.
namespace FontWarmUp {

void start();

} // namespace FontWarmUp
