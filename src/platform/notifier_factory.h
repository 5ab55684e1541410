#pragma once

#include <memory>

class Notifier;

// The notifier of the operating system this build is for.
std::shared_ptr<Notifier> createPlatformNotifier();
