#pragma once

#include <QCoroTask>

#include <optional>

class Navigator;

namespace AttachSheet {

enum class Source { Camera, Gallery, File };

// A bottom sheet with "Câmera", "Galeria" and "Arquivo", each an icon on a lavender disc.
// Answers the chosen source once the sheet has closed; nothing when it is dismissed.
QCoro::Task<std::optional<Source>> choose(Navigator *navigator);

} // namespace AttachSheet
