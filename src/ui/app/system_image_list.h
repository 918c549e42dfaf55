#pragma once
// The small icons of file types, indexed by the image index of the type information.
#include <QIcon>
#include <QList>

namespace Ostwerk {

// Follows the process-wide icon-name list: each index gets the desktop theme's icon of that name,
// or a generic file or folder icon when the theme lacks it. Window thread only.
class TSystemImageList {
public:
    // A null icon for an index the name list does not hold.
    QIcon Icon(int imageIndex);
    int Count();

    void Clear();

private:
    void Update();
    QList<QIcon> FIcons;
};

// The shared list, created on first use.
TSystemImageList& GetSystemImageList();

} // namespace Ostwerk
