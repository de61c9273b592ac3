// The Fact Tool's companion facts: the soundex fact of a text fact (in its
// storage row, or a chosen column of the class's remote table), the upper-case
// fact of a remote text fact, the keyword fact of a class, the link facts of a
// stored foreign key and the reference-subset fact of a reference. Making a
// fact obsolete, restoring it and undoing it carry them along; the commit of
// new reference-subset facts is followed by the build of their storage.
#include <algorithm>
#include <vector>

#include "src/comm/QvcFactRPCs.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/RemotePickers.h"
#include "src/tools/fact/FactDef.h"

using namespace factkeys;

namespace {
enum : int { ClassNameAttr = 10001, ClassRemoteTable = 10033 };
enum : int { UsageKeywording = 8, UsageSoundex = 16, UsageCaseInsensitive = 128, UsagePrimaryKey = 2048,
             UsageStoredForeignKey = 4096 };
constexpr int MsgBuildStorage = 41301, ParamCount = 125, ParamName = 116;
constexpr int BuildAssociation = 3;

QString LockFailed(const char* what) {
  return QStringLiteral("Locking of Fact class failed when tried to %1.  Try it later.").arg(QLatin1String(what));
}
}  // namespace

bool TfrmFactDef::HasKeywording(int fact) { return GetDataMan()->GetObjIntVal(FactClass, fact, fkUsage) & UsageKeywording; }
bool TfrmFactDef::HasSoundex(int fact) { return GetDataMan()->GetObjIntVal(FactClass, fact, fkUsage) & UsageSoundex; }
bool TfrmFactDef::HasCaseInsensitive(int fact) {
  return GetDataMan()->GetObjIntVal(FactClass, fact, fkUsage) & UsageCaseInsensitive;
}
bool TfrmFactDef::HasStoredForeignKey(int fact) {
  return GetDataMan()->GetObjIntVal(FactClass, fact, fkUsage) & UsageStoredForeignKey;
}

// ---- Soundex and upper case

bool TfrmFactDef::SetSoundexUsage(bool checked) {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  if (dm->GetObjIntVal(FactClass, fact, fkFactType) != ftText) return false;
  const bool remote = dm->IsFactInRemoteTable(fact);
  if (checked && dm->IsClassShared(CurrentClassKey()) && !remote)
    MessageDlg(QStringLiteral("The class is Shared, but the fact is not Remote.\rIf you intend to make this fact Remote, "
                              "please make it \rRemote first by selecting a Remote column.\rThen set the Soundex option."),
               mtWarning, {mbOK}, 0);
  if (remote) return RemoteCompanionColumn(fact, true, checked);
  // One companion serves Soundex and Case Insensitive: it goes only when neither is left.
  return UpdateSoundexFact(checked || chkFactUsaCI->Checked(), fact);
}

bool TfrmFactDef::SetCaseInsensitiveUsage(bool checked) {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  if (dm->GetObjIntVal(FactClass, fact, fkFactType) != ftText) return false;
  const bool remote = dm->IsFactInRemoteTable(fact);
  if (checked && dm->IsClassShared(CurrentClassKey()) && !remote)
    MessageDlg(QStringLiteral("The class is Shared, but the fact is not Remote.\rIf you intend to make this fact Remote, "
                              "please make it \rRemote first by selecting a Remote Column.\rThen set the Case Insensitive "
                              "Searching option."),
               mtWarning, {mbOK}, 0);
  if (remote) return RemoteCompanionColumn(fact, false, checked);
  return UpdateSoundexFact(checked || chkFactUsaSdx->Checked(), fact);
}

int TfrmFactDef::FindSoundexCompanion(int fact) {
  TRDataMan* dm = GetDataMan();
  const int classKey = dm->GetObjRefKey(FactClass, fact, fkOwningClass);
  int cursor = 0, other = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, other))
    if (!dm->ObjNotFound(FactClass, other) && dm->GetObjIntVal(FactClass, other, fkDerivation) == derivSoundex &&
        dm->GetObjRefKey(FactClass, other, fkLocalFact) == fact)
      return other;
  return 0;
}

bool TfrmFactDef::UpdateSoundexFact(bool set, int fact) {
  TRDataMan* dm = GetDataMan();
  if (set && (dm->GetObjRefKey(FactClass, fact, fkExternalAccess) > 0 ||
              dm->GetObjRefKey(FactClass, fact, fkExternalUpdate) > 0))
    return false;
  const int companion = FindSoundexCompanion(fact);
  if (set && companion == 0) {
    if (!StartUpdate(FactClass, fact)) return RefuseWith(LockFailed("create Soundex fact"));
    if (!dm->IsCreated(FactClass, fact))
      MessageDlg(QStringLiteral("To enable searching on this fact on data that is already in the system, \ruse cx_admin "
                                "function to rederive this fact."),
                 mtWarning, {mbOK}, 0);
    if (dm->IsFactInRemoteTable(fact)) {
      const bool done = RemoteCompanionColumn(fact, true, true);
      ShowDetails();
      return done;
    }
    return CreateSoundexFact(fact);
  }
  if (set) {
    if (dm->IsObsolete(FactClass, companion)) {
      if (!StartUpdate(FactClass, companion)) return RefuseWith(LockFailed("restore Soundex fact"));
      dm->SetObjVal(FactClass, fact, fkLocalFact, companion, QString());
      SetFactObsolete(companion);
    }
    const int length = dm->GetObjIntVal(FactClass, fact, fkLength) + 4;
    if (dm->GetObjIntVal(FactClass, companion, fkLength) != length)
      dm->SetObjVal(FactClass, companion, fkLength, length, QString());
    return true;
  }
  if (companion != 0) {
    if (!StartUpdate(FactClass, companion)) return RefuseWith(LockFailed("restore Soundex fact"));
    SetFactNull(fact, fkLocalFact);
    SetFactObsolete(companion);
  }
  return true;
}

bool TfrmFactDef::CreateSoundexFact(int fact) {
  TRDataMan* dm = GetDataMan();
  const int companion = CreateNewObject(FactClass);
  if (companion <= 0) return false;
  QString name;
  dm->GetObjectName(FactClass, fact, name);
  dm->SetObjVal(FactClass, companion, fkName, 0, name + QStringLiteral("_Soundex"));
  dm->SetObjVal(FactClass, companion, fkDisplayName, 0, name + QStringLiteral(" Soundex"));
  dm->SetObjVal(FactClass, companion, fkFactType, ftText, QString());
  dm->SetObjVal(FactClass, companion, fkOwningClass, dm->GetObjRefKey(FactClass, fact, fkOwningClass), QString());
  dm->SetObjVal(FactClass, companion, fkSecurityGroup, dm->GetObjRefKey(FactClass, fact, fkSecurityGroup), QString());
  dm->SetObjVal(FactClass, companion, fkDerivation, derivSoundex, QString());
  dm->SetObjVal(FactClass, companion, fkInitialState, 1, QString());
  dm->SetObjVal(FactClass, companion, fkUsage, 4, QString());
  dm->SetObjVal(FactClass, companion, fkEvalTiming, 1, QString());
  dm->SetObjVal(FactClass, companion, fkLength, dm->GetObjIntVal(FactClass, fact, fkLength) + 4, QString());
  dm->SetObjVal(FactClass, companion, fkLocalFact, fact, QString());
  SetFactNull(companion, fkStructure);
  dm->SetFull(FactClass, companion);
  dm->SetObjVal(FactClass, fact, fkLocalFact, companion, QString());
  dm->AddFactToClass(companion);
  if (!dm->MoveFactStorage(companion, fact)) {
    ShowErrorMessage(QStringLiteral("There are no columns free in the current row to create a\rsoundex fact for this text "
                                    "fact. Facts must be moved before\rsoundex usage can be applied to this fact."));
    dm->RemoveFactFromClass(companion);
    dm->DeleteObject(FactClass, companion);
    SetFactNull(fact, fkLocalFact);
    return false;
  }
  if (FDiagnostic) AddFactNode(tvCurrent, nullptr, companion);
  return true;
}

bool TfrmFactDef::RemoteCompanionColumn(int fact, bool soundex, bool set) {
  TRDataMan* dm = GetDataMan();
  const int classKey = dm->GetObjRefKey(FactClass, fact, fkOwningClass);
  const int linkKey = soundex ? fkLocalFact : fkForeignFact;
  if (!set) {
    if (dm->ObjNotFound(FactClass, fact)) return true;
    const int companion = dm->GetObjRefKey(FactClass, fact, linkKey);
    if (companion > 0 && StartUpdate(FactClass, companion)) {
      SetFactNull(companion, fkLocalFact);
      SetFactNull(fact, linkKey);
    }
    return true;
  }
  const QString what = soundex ? QStringLiteral("Soundex") : QStringLiteral("UpperCase");
  const QString question =
      soundex ? QStringLiteral("Soundex for a remote fact is supported only if the remote system supports it.  Also to set "
                               "\rthe soundex for a remote fact, you need to set the soundex fact manually through this "
                               "tool.\rIf you want to proceed, press OK button to select Soundex Column from the remote "
                               "table.\rOtherwise press Cancel.")
              : QStringLiteral("Case Insensitive Search for a remote fact is supported only if the remote system supports "
                               "it.  Also to set \rthe Case Insensitive Search for a remote fact, you need to set the "
                               "UpperCase fact manually through this tool.\rIf you want to proceed, press OK button to "
                               "select UpperCase Column from the remote table.\rOtherwise press Cancel.");
  if (MessageDlg(question, mtInformation, {mbOK, mbCancel}, 0) != mrOk) return false;
  QString table;
  dm->GetObjStrVal(ClassClass, classKey, ClassRemoteTable, table);
  dm->GetColumnNames(table);
  TdlgColumnSelect dialog(this);
  dialog.TableName = table;
  dialog.ColumnType = 3;
  if (dialog.ShowModal() != mrOk || dialog.SelectedColumn.isEmpty() || dialog.ColumnType != 3) return false;
  const QString column = dialog.SelectedColumn;
  auto become = [&](int companion) {
    dm->SetObjVal(FactClass, companion, fkDerivation, derivNone, QString());
    dm->SetObjVal(FactClass, companion, fkInitialState, 1, QString());
    dm->SetObjVal(FactClass, companion, fkUsage, 4, QString());
    dm->SetObjVal(FactClass, companion, fkEvalTiming, 1, QString());
    dm->SetObjVal(FactClass, companion, fkLength, dialog.ColumnLength, QString());
    dm->SetObjVal(FactClass, companion, fkLocalFact, fact, QString());
    dm->SetObjVal(FactClass, fact, linkKey, companion, QString());
    SetFactNull(companion, fkStructure);
  };
  int cursor = 0, other = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, other)) {
    if (other == fact || dm->ObjNotFound(FactClass, other)) continue;
    QString otherTable, otherColumn;
    dm->GetObjStrVal(FactClass, other, fkTable, otherTable);
    dm->GetObjStrVal(FactClass, other, fkColumn, otherColumn);
    if (otherTable.compare(table, Qt::CaseInsensitive) != 0 || otherColumn.compare(column, Qt::CaseInsensitive) != 0)
      continue;
    QString name;
    dm->GetObjectName(FactClass, other, name);
    const QString used = QStringLiteral("Column selected for the %1 is already used as a fact ")
                             .arg(soundex ? QStringLiteral("soundex") : what) +
                         name;
    if (dm->GetObjIntVal(FactClass, other, fkDerivation) != derivNone) {
      ShowErrorMessage(used + QStringLiteral(" and the derivation is set as something other than NONE.\rCannot make "
                                             "this fact as a Soundex Fact."));
      return false;
    }
    if (dm->GetObjRefKey(FactClass, other, fkLocalFact) > 0) {
      ShowErrorMessage(used + (soundex ? QStringLiteral(" and the Local Fact is set as something other than NULL.")
                                       : QStringLiteral(" and the Foreign Fact is set as something other than NULL.")) +
                       QStringLiteral("\rCannot make this fact as a Soundex Fact."));
      return false;
    }
    if (MessageDlg(used + QStringLiteral(".\rDo you want to proceed?"), mtConfirmation, {mbOK, mbCancel}, 0) != mrOk ||
        !StartUpdate(FactClass, other))
      return false;
    become(other);
    return true;
  }
  const int companion = CreateNewObject(FactClass);
  if (companion <= 0) return false;
  dm->SetObjVal(FactClass, companion, fkName, 0, column);
  dm->SetObjVal(FactClass, companion, fkDisplayName, 0, column);
  dm->SetObjVal(FactClass, companion, fkFactType, ftText, QString());
  dm->SetObjVal(FactClass, companion, fkOwningClass, classKey, QString());
  dm->SetObjVal(FactClass, companion, fkSecurityGroup, dm->GetObjRefKey(FactClass, fact, fkSecurityGroup), QString());
  become(companion);
  dm->SetObjVal(FactClass, companion, fkTable, 0, table);
  dm->SetObjVal(FactClass, companion, fkColumn, 0, column);
  dm->SetObjVal(FactClass, companion, fkDataType, dialog.ColumnType, QString());
  dm->SetFull(FactClass, companion);
  dm->AddFactToClass(companion);
  AddFactNode(tvCurrent, GetClassNode(tvCurrent, classKey), companion);
  return true;
}

// ---- Keyword and link facts

bool TfrmFactDef::UpdateKeywordFact(bool set, int fact) {
  TRDataMan* dm = GetDataMan();
  const int classKey = dm->GetObjRefKey(FactClass, fact, fkOwningClass);
  int keyword = 0, cursor = 0, other = 0;
  bool otherKeywording = false;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, other)) {
    if (dm->ObjNotFound(FactClass, other)) continue;
    if (keyword == 0 && dm->GetObjIntVal(FactClass, other, fkFactType) == ftKeyword) keyword = other;
    if (!dm->IsObsolete(FactClass, other) && HasKeywording(other)) otherKeywording = true;
  }
  if (set) {
    if (keyword != 0 && !dm->IsObsolete(FactClass, keyword)) return true;
    if (!StartUpdate(FactClass, GetObjectKey()))
      return RefuseWith(LockFailed(keyword ? "restore Keyword fact" : "create Keyword fact"));
    if (keyword != 0) {
      SetFactObsolete(keyword);
      return true;
    }
    keyword = CreateNewObject(FactClass);
    if (keyword <= 0) return false;
    dm->SetObjVal(FactClass, keyword, fkName, 0, QStringLiteral("Keyword"));
    dm->SetObjVal(FactClass, keyword, fkDisplayName, 0, QStringLiteral("Keyword"));
    dm->SetObjVal(FactClass, keyword, fkFactType, ftKeyword, QString());
    dm->SetObjVal(FactClass, keyword, fkOwningClass, classKey, QString());
    dm->SetObjVal(FactClass, keyword, fkSecurityGroup, dm->GetObjRefKey(FactClass, fact, fkSecurityGroup), QString());
    dm->SetObjVal(FactClass, keyword, fkDerivation, derivNone, QString());
    dm->SetObjVal(FactClass, keyword, fkInitialState, 1, QString());
    dm->SetObjVal(FactClass, keyword, fkUsage, 4, QString());
    dm->SetObjVal(FactClass, keyword, fkEvalTiming, 1, QString());
    SetFactNull(keyword, fkStructure);
    dm->SetFull(FactClass, keyword);
    dm->ClearFactStorage(keyword);
    dm->AddFactToClass(keyword);
    if (FDiagnostic) AddFactNode(tvCurrent, nullptr, keyword);
    return true;
  }
  if (keyword != 0 && !otherKeywording && !dm->IsObsolete(FactClass, keyword) &&
      !dm->IsSystemObject(FactClass, keyword, true))
    SetFactObsolete(keyword);
  return true;
}

std::vector<std::pair<int, int>> TfrmFactDef::LinkFactsOf(int fact) {
  TRDataMan* dm = GetDataMan();
  const int refClass = dm->GetObjRefKey(FactClass, fact, fkRefClass);
  if (refClass > 0) dm->LoadClassFacts(refClass, false);
  std::vector<std::pair<int, int>> links;
  int cursor = 0, primary = 0;
  dm->FactIterInit(refClass, cursor);
  while (dm->FactIterNext(refClass, cursor, primary))
    if (!dm->ObjNotFound(FactClass, primary) && (dm->GetObjIntVal(FactClass, primary, fkUsage) & UsagePrimaryKey))
      links.emplace_back(primary, dm->FindLinkFact(fact, primary));
  return links;
}

TRCommandStep TfrmFactDef::LinkFactsStep(int fact, const std::vector<std::pair<int, int>>& links) {
  TRCommandStep step = CommandStep();
  step.Add(FactClass, fact);
  for (const auto& [primary, link] : links) step.Add(FactClass, link);
  return step;
}

bool TfrmFactDef::UpdateLinkFacts(bool set, int fact) {
  TRDataMan* dm = GetDataMan();
  const std::vector<std::pair<int, int>> links = LinkFactsOf(fact);
  if (set && links.empty()) {
    ShowErrorMessage(QStringLiteral("The keyless class referenced does not have any\rprimary key facts.  Please designate "
                                    "primary key facts\rto the referenced keyless class."));
    return false;
  }
  // The reference and its link facts change as one command: Undo of the reference takes them back too.
  TRCommandStep step = LinkFactsStep(fact, links);
  if (!step.LockAll()) {
    ShowDetails();
    return false;
  }
  for (const auto& [primary, link] : links) {
    if (set && link == 0) {
      if (!dm->CreateLinkFact(fact, primary)) return false;
      step.Made(FactClass, dm->FindLinkFact(fact, primary));
    } else if (link != 0 && dm->IsObsolete(FactClass, link) == set) {
      SetFactObsolete(link);
    }
  }
  return true;
}

std::vector<int> TfrmFactDef::LinkFactsNamedAfter(int fact) {
  TRDataMan* dm = GetDataMan();
  std::vector<int> links;
  // The stored foreign key is one usage bit among others (a keyed reference has more).
  if (dm->ObjNotFound(FactClass, fact) || dm->GetObjIntVal(FactClass, fact, fkFactType) != ftReference ||
      !HasStoredForeignKey(fact))
    return links;
  const int classKey = dm->GetObjRefKey(FactClass, fact, fkOwningClass);
  int cursor = 0, link = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, link)) {
    if (dm->ObjNotFound(FactClass, link) || dm->GetObjIntVal(FactClass, link, fkUsage) != LinkFactUsage ||
        dm->GetObjRefKey(FactClass, link, fkLocalFact) != fact)
      continue;
    links.push_back(link);
  }
  return links;
}

TRCommandStep TfrmFactDef::RenameStep(int fact) {
  // The reference and every link fact are one step: a refusal renames none and
  // keeps no lock it took, and Undo of the reference takes the new names back.
  TRCommandStep step = CommandStep();
  const std::vector<int> links = LinkFactsNamedAfter(fact);
  if (links.empty()) return step;
  step.Add(FactClass, fact);
  for (int link : links) step.Add(FactClass, link);
  return step;
}

bool TfrmFactDef::LockForRename(int fact) { return RenameStep(fact).LockAll(); }

bool TfrmFactDef::RenameLinkFacts(int fact, const QString& newName) {
  TRDataMan* dm = GetDataMan();
  const std::vector<int> links = LinkFactsNamedAfter(fact);
  // Their locks are held: the rename's step took them before the reference's name changed.
  for (int l : links) {
    QString foreignName;
    dm->GetObjectName(FactClass, dm->GetObjRefKey(FactClass, l, fkForeignFact), foreignName);
    const QString name = newName + QStringLiteral("_FKV_") + foreignName;
    dm->SetObjVal(FactClass, l, fkName, 0, name);
    dm->SetObjVal(FactClass, l, fkDisplayName, 0, name);
  }
  RefreshListView();
  return true;
}

// ---- Reference subset

int TfrmFactDef::CreateRefSubsetFact(int fact) {
  TRDataMan* dm = GetDataMan();
  const int owner = dm->GetObjRefKey(FactClass, fact, fkOwningClass);
  const int refClass = dm->GetObjRefKey(FactClass, fact, fkRefClass);
  const int subset = CreateNewObject(FactClass);
  if (subset <= 0) return 0;
  QString className, factName;
  dm->GetObjStrVal(ClassClass, owner, ClassNameAttr, className);
  dm->GetObjectName(FactClass, fact, factName);
  const QString name = QStringLiteral("All_%1_%2").arg(className, factName);
  dm->SetObjVal(FactClass, subset, fkName, 0, name);
  dm->SetObjVal(FactClass, subset, fkDisplayName, 0, name);
  dm->SetObjVal(FactClass, subset, fkFactType, ftReferenceSubset, QString());
  dm->SetObjVal(FactClass, subset, fkOwningClass, refClass, QString());
  dm->SetObjVal(FactClass, subset, fkRefClass, owner, QString());
  dm->SetObjVal(FactClass, subset, fkSecurityGroup, dm->GetObjRefKey(FactClass, fact, fkSecurityGroup), QString());
  dm->SetObjVal(FactClass, subset, fkDerivation, derivReferenceSubset, QString());
  dm->SetObjVal(FactClass, subset, fkInitialState, 1, QString());
  dm->SetObjVal(FactClass, subset, fkParentFact, fact, QString());
  dm->SetObjVal(FactClass, subset, fkEvalTiming, 1, QString());
  for (int key : {fkUseInStructure, fkStructure, fkIcon, fkLocalFact, fkFilterSearch, fkForeignFact})
    SetFactNull(subset, key);
  dm->SetFull(FactClass, subset);
  dm->AddFactToClass(subset);
  if (dm->IsClassDateRanged(refClass)) dm->ClearFactStorage(subset);
  else dm->AllocateFactStorage(subset, true);
  AddPendingSubsetFact(subset);
  AddFactNode(tvCurrent, GetClassNode(tvCurrent, refClass), subset);
  return subset;
}

void TfrmFactDef::chkCreateRefSubsetFactClick() {
  if (FDisplaying) return;
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  if (!StartUpdate(FactClass, fact)) {
    ShowDetails();
    return;
  }
  const int subset = FindRefSubsetFact(fact);
  if (!chkCreateRefSubsetFact->Checked()) {
    if (subset > 0 && !dm->IsObsolete(FactClass, subset)) SetFactObsolete(subset);
    SetFactNull(fact, fkParentFact);
  } else if (subset == 0) {
    if (const int made = CreateRefSubsetFact(fact); made > 0) dm->SetObjVal(FactClass, fact, fkParentFact, made, QString());
  } else if (dm->IsObsolete(FactClass, subset)) {
    SetFactObsolete(subset);
  }
  ShowDetails();
}

void TfrmFactDef::AddPendingSubsetFact(int fact) {
  TRDataMan* dm = GetDataMan();
  const int owner = dm->GetObjRefKey(FactClass, fact, fkOwningClass);
  if (!dm->IsCreated(ClassClass, owner) && dm->IsCreated(FactClass, fact) &&
      dm->GetObjIntVal(FactClass, fact, fkFactType) == ftReferenceSubset && FPendingSubsetFacts.IndexOfKey(fact) < 0)
    FPendingSubsetFacts.Add(fact, nullptr);
}

void TfrmFactDef::BuildPendingStorage() {
  if (!ServerVersionAtLeast(QStringLiteral("6.01.03.00"))) return;
  TRDataMan* dm = GetDataMan();
  for (int i = 0; i < FPendingSubsetFacts.Count(); ++i) {
    const int fact = FPendingSubsetFacts.GetKey(i);
    QString table, column;
    dm->GetObjStrVal(FactClass, fact, fkTable, table);
    dm->GetObjStrVal(FactClass, fact, fkColumn, column);
    const int owner = dm->GetObjRefKey(FactClass, fact, fkOwningClass);
    if (table.isEmpty() || column.isEmpty() || owner <= 0) continue;
    TQvcRPC_GetClassObjCount count(dm->Connection, owner, false);
    count.Call();
    if (!count.Succeeded() || count.GetCount() <= 0) continue;
    QString className;
    dm->GetObjectName(ClassClass, owner, className);
    if (qvMessageDlg(MsgBuildStorage, mtConfirmation, {mbYes, mbNo}, nullptr, true, {ParamCount, ParamName},
                     {QString::number(count.GetCount()), className}) != mrYes)
      continue;
    TQvcRPC_BuildDB build(dm->Connection, BuildAssociation, dm->GetObjRefKey(FactClass, fact, fkRefClass), 0, 0, 0);
    build.Call();
  }
  FPendingSubsetFacts.Clear();
}

// ---- Tree nodes

void TfrmFactDef::DeleteFactNode(int fact) {
  TRDataMan* dm = GetDataMan();
  auto* node = static_cast<TTreeNode*>(NodeRegistry().FindOwned(dm->GetObjectNode(FactClass, fact, 0), this));
  dm->SetObjectNode(FactClass, fact, 0, 0);
  if (!node) return;
  TTreeNode* parent = node->Parent();
  const bool obsoleteTree = node->TreeView() == tvObsolete;
  NodeRegistry().ForgetNode(this, node);
  node->Delete();
  if (parent && parent->Count() == 0) {
    const int classKey = static_cast<int>(parent->Data());
    dm->SetObjectNode(ClassClass, classKey, obsoleteTree ? ObsoleteNodeId : CurrentNodeId, 0);
    NodeRegistry().ForgetNode(this, parent);
    if (parent == FCurrentClassNode) FCurrentClassNode = nullptr;
    parent->Delete();
  }
}

void TfrmFactDef::MoveFactNode(int fact, bool toObsolete) {
  TRDataMan* dm = GetDataMan();
  auto* node = static_cast<TTreeNode*>(NodeRegistry().FindOwned(dm->GetObjectNode(FactClass, fact, 0), this));
  if (!node) return;
  if (node->Selected()) {
    TTreeNode* next = node->GetNextSibling() ? node->GetNextSibling() : node->GetPrevSibling();
    TTreeView* tree = node->TreeView();
    if (next) {
      SelectNode(next, false);
    } else {
      const QSignalBlocker quiet(tree);
      tree->SetSelected(nullptr);
    }
  }
  const int classKey = dm->GetObjRefKey(FactClass, fact, fkOwningClass);
  DeleteFactNode(fact);
  TTreeView* target = toObsolete ? static_cast<TTreeView*>(tvObsolete) : tvCurrent;
  AddFactNode(target, GetClassNode(target, classKey), fact);
}

// ---- Obsolete, restore and undo

void TfrmFactDef::SetFactObsolete(int fact) {
  TRDataMan* dm = GetDataMan();
  if (dm->IsSystemObject(FactClass, fact, true)) return;
  // The companions that follow a stored fact are locked with it, all before
  // any changes: a held companion changes nothing, and Undo of the fact takes
  // them back too.
  const bool stored = !dm->ObjNotFound(FactClass, fact) && !dm->IsCreated(FactClass, fact);
  const std::vector<int> companions = stored ? CompanionsChangedWith(fact, dm->IsObsolete(FactClass, fact)) : std::vector<int>();
  // A restore brings back the fact's name and its companions': one a current
  // fact of the class holds refuses it before anything changes.
  if (stored && dm->IsObsolete(FactClass, fact)) {
    std::vector<TRObjRef> restored{{FactClass, fact}};
    for (int key : companions) restored.push_back({FactClass, key});
    if (!dm->RestoredNamesFree(restored)) {
      FValidationCode = 1;
      ShowValidationError();
      return;
    }
  }
  bool locked = false;
  if (companions.empty()) {
    locked = StartUpdate(FactClass, fact);
  } else {
    TRCommandStep step = CommandStep();
    step.Add(FactClass, fact);
    for (int companion : companions) step.Add(FactClass, companion);
    locked = step.LockAll();
  }
  if (!locked) {
    ShowDetails();
    return;
  }
  if (dm->ObjNotFound(FactClass, fact)) return;
  if (dm->IsCreated(FactClass, fact)) {
    UndoFact(fact);
    return;
  }
  const bool wasObsolete = dm->IsObsolete(FactClass, fact);
  MoveFactNode(fact, !wasObsolete);
  dm->SetObsolete(FactClass, fact, !wasObsolete);
  const bool set = wasObsolete;  // restoring sets the companions, making obsolete clears them
  if (dm->IsFactInRemoteTable(fact)) {
    if (HasSoundex(fact)) RemoteCompanionColumn(fact, true, set);
    if (HasCaseInsensitive(fact)) RemoteCompanionColumn(fact, false, set);
  } else if (HasSoundex(fact) || HasCaseInsensitive(fact)) {
    UpdateSoundexFact(set, fact);
  }
  if (HasKeywording(fact)) UpdateKeywordFact(set, fact);
  if (HasStoredForeignKey(fact)) UpdateLinkFacts(set, fact);
  ClearStaleObjectType(fact);
}

std::vector<int> TfrmFactDef::CompanionsChangedWith(int fact, bool restoring) {
  TRDataMan* dm = GetDataMan();
  std::vector<int> companions;
  auto add = [&](int key) {
    if (key > 0 && key != fact && !dm->ObjNotFound(FactClass, key) && !dm->IsCreated(FactClass, key) &&
        std::find(companions.begin(), companions.end(), key) == companions.end())
      companions.push_back(key);
  };
  if (dm->IsFactInRemoteTable(fact)) {
    // Restoring asks for a column first; the fact it picks is locked then.
    if (!restoring && HasSoundex(fact)) add(dm->GetObjRefKey(FactClass, fact, fkLocalFact));
    if (!restoring && HasCaseInsensitive(fact)) add(dm->GetObjRefKey(FactClass, fact, fkForeignFact));
  } else if (HasSoundex(fact) || HasCaseInsensitive(fact)) {
    add(FindSoundexCompanion(fact));
  }
  if (HasKeywording(fact)) {
    const int classKey = dm->GetObjRefKey(FactClass, fact, fkOwningClass);
    int keyword = 0, cursor = 0, other = 0;
    bool otherKeywording = false;
    dm->FactIterInit(classKey, cursor);
    while (dm->FactIterNext(classKey, cursor, other)) {
      if (dm->ObjNotFound(FactClass, other)) continue;
      if (keyword == 0 && dm->GetObjIntVal(FactClass, other, fkFactType) == ftKeyword) keyword = other;
      if (other != fact && !dm->IsObsolete(FactClass, other) && HasKeywording(other)) otherKeywording = true;
    }
    if (keyword > 0 && !dm->IsSystemObject(FactClass, keyword, true) &&
        (restoring ? dm->IsObsolete(FactClass, keyword) : !otherKeywording && !dm->IsObsolete(FactClass, keyword)))
      add(keyword);
  }
  if (HasStoredForeignKey(fact))
    for (const auto& [primary, link] : LinkFactsOf(fact)) add(link);
  return companions;
}

void TfrmFactDef::UndoFact(int fact) {
  TRDataMan* dm = GetDataMan();
  if (dm->ObjNotFound(FactClass, fact)) return;
  dm->UnlockObject(FactClass, fact);
  if (dm->IsCreated(FactClass, fact)) {
    auto* node = static_cast<TTreeNode*>(NodeRegistry().FindOwned(dm->GetObjectNode(FactClass, fact, 0), this));
    TTreeNode* neighbour = nullptr;
    if (node && node->Selected()) {
      neighbour = node->GetNextSibling()   ? node->GetNextSibling()
                  : node->GetPrevSibling() ? node->GetPrevSibling()
                  : node->GetNextVisible() ? node->GetNextVisible()
                                           : node->GetPrevVisible();
      if (neighbour == node->Parent()) neighbour = node->GetNextVisible() ? node->GetNextVisible() : neighbour;
    }
    if (dm->IsFactInRemoteTable(fact)) {
      if (HasSoundex(fact)) RemoteCompanionColumn(fact, true, false);
      if (HasCaseInsensitive(fact)) RemoteCompanionColumn(fact, false, false);
    } else if (HasSoundex(fact) || HasCaseInsensitive(fact)) {
      UpdateSoundexFact(false, fact);
    }
    if (HasKeywording(fact)) UpdateKeywordFact(false, fact);
    if (const int at = FPendingSubsetFacts.IndexOfKey(fact); at >= 0) FPendingSubsetFacts.Delete(at);
    // The neighbour is found again after the deletion, which may take an emptied class node with it.
    TTreeView* tree = node ? node->TreeView() : nullptr;
    const int neighbourData = neighbour ? static_cast<int>(neighbour->Data()) : 0;
    const int neighbourLevel = neighbour ? neighbour->Level() : 0;
    if (tree && node->Selected()) {
      const QSignalBlocker quiet(tree);
      tree->SetSelected(nullptr);
    }
    DeleteFactNode(fact);
    dm->RemoveFactFromClass(fact);
    dm->DeleteObject(FactClass, fact);
    if (neighbour)
      if (TTreeNode* again = FindNode(tree, neighbourData, neighbourLevel)) SelectNode(again, true);
  } else {
    const bool wasObsolete = dm->IsObsolete(FactClass, fact);
    const bool soundex = HasSoundex(fact), caseInsensitive = HasCaseInsensitive(fact), keywording = HasKeywording(fact);
    dm->CancelObject(FactClass, fact, false);
    auto textCompanions = [&] {
      if (dm->IsFactInRemoteTable(fact)) {
        if (HasSoundex(fact) != soundex) RemoteCompanionColumn(fact, true, HasSoundex(fact));
        if (HasCaseInsensitive(fact) != caseInsensitive) RemoteCompanionColumn(fact, false, HasCaseInsensitive(fact));
      } else if (HasSoundex(fact) != soundex || HasCaseInsensitive(fact) != caseInsensitive) {
        UpdateSoundexFact(HasSoundex(fact) || HasCaseInsensitive(fact), fact);
      }
    };
    if (dm->IsObsolete(FactClass, fact) == wasObsolete) {
      auto* node = static_cast<TTreeNode*>(NodeRegistry().FindOwned(dm->GetObjectNode(FactClass, fact, 0), this));
      QString name;
      dm->GetObjectName(FactClass, fact, name);
      if (node && node->Text().compare(name, Qt::CaseInsensitive) != 0) node->SetText(name);
      if (!wasObsolete) {
        textCompanions();
        if (HasKeywording(fact) != keywording) UpdateKeywordFact(HasKeywording(fact), fact);
      }
    } else {
      MoveFactNode(fact, dm->IsObsolete(FactClass, fact));
      textCompanions();
      if (wasObsolete && HasKeywording(fact)) UpdateKeywordFact(true, fact);
      if (!wasObsolete && keywording) UpdateKeywordFact(false, fact);
      dm->SetModified(FactClass, fact);
      chkZFactModified->SetChecked(true);
    }
  }
  UpdateOpButtons();
}

void TfrmFactDef::TakeBackCommandOf(int fact) {
  TRDataMan* dm = GetDataMan();
  if (!dm->CommandJournal().Holds({FactClass, fact})) return;
  // A fact the command made leaves the tree before it goes (the data manager
  // takes it out of its class).
  for (const auto& [classKey, key] : dm->CommandJournal().MadeBack({FactClass, fact}))
    if (classKey == FactClass && !dm->ObjNotFound(FactClass, key) && dm->IsCreated(FactClass, key)) DeleteFactNode(key);
  // The others come back as they were before the command; their nodes follow.
  for (const auto& [classKey, key] : dm->TakeBackCommand(FactClass, fact, true)) {
    if (classKey != FactClass || dm->ObjNotFound(FactClass, key)) continue;
    auto* node = static_cast<TTreeNode*>(NodeRegistry().FindOwned(dm->GetObjectNode(FactClass, key, 0), this));
    const bool obsolete = dm->IsObsolete(FactClass, key);
    if (node && (node->TreeView() == tvObsolete) != obsolete) MoveFactNode(key, obsolete);
    QString name;
    dm->GetObjectName(FactClass, key, name);
    node = static_cast<TTreeNode*>(NodeRegistry().FindOwned(dm->GetObjectNode(FactClass, key, 0), this));
    if (node && node->Text() != name) node->SetText(name);
  }
}

// ---- The name alias

void TfrmFactDef::ResetSysNameFact() {
  TRDataMan* dm = GetDataMan();
  const int classKey = CurrentClassKey();
  if (dm->ObjNotFound(FactClass, GetObjectKey()) || dm->ObjNotFound(ClassClass, classKey)) return;
  const int nameFact = dm->GetObjRefKey(ClassClass, classKey, ClassNameFact);
  if (dm->ObjNotFound(FactClass, nameFact)) {
    ShowErrorMessage(QStringLiteral("ResetSysNameFact: Could not find Name fact"));
    return;
  }
  if (dm->GetObjRefKey(FactClass, nameFact, fkOwningClass) != classKey) {
    ShowErrorMessage(QStringLiteral("ResetSysNameFact: Name fact is invalid"));
    return;
  }
  QString expression, a, b, c;
  if (!dm->ParseAliasExpr(nameFact, expression, a, b, c)) return;
  int intPart = 0, strPart = 0, cursor = 0, other = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, other)) {
    const int code = dm->GetObjIntVal(FactClass, other, fkSystemCode);
    if (code == 244 && !intPart) intPart = other;
    if (code == 245 && !strPart) strPart = other;
  }
  if (!intPart) {
    ShowErrorMessage(QStringLiteral("ResetSysNameFact: Cound not find Name Int fact"));
    return;
  }
  if (!strPart) {
    ShowErrorMessage(QStringLiteral("ResetSysNameFact: Could not find Name Str fact"));
    return;
  }
  QString strName, intName, rebuilt;
  dm->GetObjectName(FactClass, strPart, strName);
  dm->GetObjectName(FactClass, intPart, intName);
  TRDataMan::MakeAliasExpr(strName, intName, c, rebuilt);
  dm->SetObjVal(FactClass, nameFact, fkExpression, 0, rebuilt);
}
