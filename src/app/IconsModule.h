#pragma once
// The icons data module: the program's five image lists, which the bars and
// trees draw from. Pictures come from the desktop's freedesktop icon theme by
// their standard names (Adwaita where the desktop has no theme), and from the
// program's own pictures where no standard name fits.
#include <QIcon>
#include <QObject>

#include "platform/vcl/ImgList.h"

// The operations' pictures, in the order of the operation lists.
enum TOpImage {
  oiLock, oiSave, oiCancel, oiUndo, oiNew, oiRecycle, oiCut, oiCopy, oiPaste, oiRename, oiRefresh,
  oiDependencies, oiReload, oiExit, oiCount
};

class TdtmIcons : public QObject {
 public:
  // Becomes the program's icons module until destroyed.
  explicit TdtmIcons(QObject* owner = nullptr);
  ~TdtmIcons() override;

  TImageList imgSmallClassIcons;  // 20 x 20, indexed by TRDataMan::GetClassImageIndex
  TImageList imgLargeClassIcons;  // 32 x 32, the same order
  TImageList imgOpIcons;          // 24 x 24, indexed by TOpImage
  TImageList imgSmallOpIcons;     // 16 x 16, the same order
  TImageList imgLargeToolIcons;   // 32 x 32, indexed by ToolImageIndex

  // The index of a tool's picture by the class key of the tool (its button's Tag); -1 for none.
  static int ToolImageIndex(int toolKey);

  // A picture of a list as an icon; a null icon when the picture could not be found.
  static QIcon Icon(const TImageList& list, int index);
};

// The program's icons module; made on first use when the main block did not make it.
TdtmIcons* dtmIcons();
