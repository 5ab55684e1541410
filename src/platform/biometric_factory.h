#pragma once

#include <memory>

class BiometricBackend;

// The biometric facility of the operating system this build is for.
std::unique_ptr<BiometricBackend> createPlatformBiometric();
