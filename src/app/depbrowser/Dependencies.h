#pragma once
// The Dependency Browser: a plain window showing the dependency diagram of one
// configuration object. The main window makes it once and keeps it.
#include "platform/vcl/Forms.h"

class TCfgDiagramScrollBox;

class TfrmDependencies : public TForm {
 public:
  explicit TfrmDependencies(QObject* owner);
  ~TfrmDependencies() override;
  // Shows the window with the object's diagram (placed like a tool window the first time).
  void FocusObj(int classKey, int objKey);
  TCfgDiagramScrollBox* Diagram() const { return FDiagram; }

 private:
  void FormCreate();
  TCfgDiagramScrollBox* FDiagram = nullptr;
  bool FPlaced = false;
};
