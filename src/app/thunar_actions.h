#pragma once
// Thunar keeps every custom action of the user in one XML file. Ours is put in or taken out by its
// unique id; the rest of the file stays as it was, character for character.
#include <QString>
#include <optional>

namespace Ostwerk {

// The document with the action (an <action> element) in place of every action of the same id, or
// added at the end of <actions>. Nothing when the document is no valid action list.
std::optional<QString> WithThunarAction(const QString& document, const QString& id, const QString& action);
// The document without the actions of that id; nothing when it is no valid action list.
std::optional<QString> WithoutThunarAction(const QString& document, const QString& id);

// An action list without actions, for a user who has none yet.
QString EmptyThunarActions();

} // namespace Ostwerk
