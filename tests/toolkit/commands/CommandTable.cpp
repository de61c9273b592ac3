#include "toolkit/commands/CommandTable.h"

#include <algorithm>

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

void AddWithADefaultCategory(const std::string& name, const std::function<std::string(const CorvexServer&)>& alsoStored) {
  std::vector<TCommandRow>& rows = CommandRows();
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const TCommandRow& row) { return row.Name == name; });
  if (it == rows.end()) return;
  TCommandRow row = *it;
  row.Name += "WithADefaultCategory";
  row.DefaultCategory = "Marketing";
  if (alsoStored)
    row.Stored = [stored = row.Stored, alsoStored](const CorvexServer& server) { return stored(server) + alsoStored(server); };
  rows.push_back(std::move(row));
}
