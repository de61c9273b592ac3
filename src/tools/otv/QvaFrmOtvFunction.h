#pragma once
// "OTV Function Tool" (TfrmOTVFunction): the frame tool window of the OTV
// functions (class 164), with the search strip above the function trees and
// the details of one function.
#include "src/toolkit/FrameMaint.h"

class TOtvFunctionSearchListDetailsFrame;
class TOtvFunctionSearchFrame;
class TOTVFunctionTreeListFrame;
class TOTVFunctionDetailsFrame;

class TfrmOTVFunction : public TfrmFrameMaintTool {
 public:
  static constexpr int FunctionClass = 164;

  TfrmOTVFunction(QObject* owner, int classKey, int tabClass, int& objKey);
  QString FormClassName() const override { return QStringLiteral("TfrmOTVFunction"); }

  // Ctrl+F: the find of the details' page shown.
  void FormKeyDown(int& key, Qt::KeyboardModifiers shift);

  TOtvFunctionSearchListDetailsFrame* Frame() const;
  TOtvFunctionSearchFrame* SearchFrame() const;
  TOTVFunctionTreeListFrame* TreeFrame() const;
  TOTVFunctionDetailsFrame* DetailsFrame() const;
};

// Registers the window for the OTV Function Tool's manager.
void RegisterOtvFunctionTool();
