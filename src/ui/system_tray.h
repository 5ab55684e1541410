#pragma once

#include <optional>

// Whether the desktop has a notification area for the app's icon; tests may say it has.
namespace SystemTray {

bool isAvailable();
void setAvailableForTests(std::optional<bool> available);

} // namespace SystemTray
