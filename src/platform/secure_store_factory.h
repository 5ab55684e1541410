#pragma once

#include <memory>

class SecureStore;

// The secure store of the operating system this build is for.
std::shared_ptr<SecureStore> createPlatformSecureStore();
