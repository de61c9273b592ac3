#include "toolkit/commands/CommandTable.h"

#include "src/toolkit/BaseMaint.h"

std::function<void(TfrmBaseMaint*)>& TableUndo() {
  static std::function<void(TfrmBaseMaint*)> undo;
  return undo;
}

void UndoInTable(TfrmBaseMaint* tool) {
  if (TableUndo())
    TableUndo()(tool);
  else
    tool->Undo();
}
