#pragma once

#include <memory>

class Autostart;

// Starting with the system, as the operating system this build is for does it.
std::unique_ptr<Autostart> createPlatformAutostart();
