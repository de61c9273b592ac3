#pragma once
// An image list: the pictures a control draws by index.
#include <QList>
#include <QPixmap>

using TImageList = QList<QPixmap>;
