// The Auditing Tool's commands that change several objects, on the starter
// profiles (server/seed/seed_audit.cpp): Customer Audit (101) with Status
// Changes (201), Fact Audit (104) with Script Facts (204) holding the current
// audited fact Script Name (301). Each row starts from the starter data.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "src/tools/audit/AuditTool.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"
#include "toolkit/commands/CommandTable.h"

namespace {

using namespace audit;

constexpr int CustomerAudit = 101, FactAudit = 104, StatusChanges = 201, ScriptFacts = 204, ScriptNameAudit = 301;

const QString ScriptFactsPath = QStringLiteral("Profiles/Fact Audit/Audited Classes/Script/Script Facts");

TfrmAudit* Audit(TfrmBaseMaint* tool) { return dynamic_cast<TfrmAudit*>(tool); }

TTreeNode* NodeAt(TTreeView* tree, const QString& path) {
  for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext()) {
    QStringList parts;
    for (const TTreeNode* p = n; p; p = p->Parent()) parts.prepend(p->Text());
    if (parts.join(u'/') == path) return n;
  }
  return nullptr;
}

// Selects the node at the path ("Profiles/...") as a click does, the tree focused.
void Select(TfrmBaseMaint* tool, const QString& path, bool obsolete = false) {
  TfrmAudit* audit = Audit(tool);
  ASSERT_NE(audit, nullptr);
  TTreeView* tree = obsolete ? audit->tvObsolete : audit->tvCurrent;
  TTreeNode* node = NodeAt(tree, path);
  ASSERT_NE(node, nullptr) << path.toStdString();
  audit->pgcListView->SetActivePage(obsolete ? audit->tsObsolete : audit->tsCurrent);
  QApplication::processEvents();
  tree->setFocus();
  if (audit->CurrentNode() != node) tree->SetSelected(nullptr);
  tree->SetSelected(node);
  QApplication::processEvents();
}

// Ends the label editing a command started, keeping the label.
void EndLabelEditing() {
  if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
}

// The keys of the groups that are not obsolete, as another session reads them.
std::string GroupsElsewhere(const CorvexServer& server) {
  WireSession reader;
  std::string error;
  if (!reader.Login(server, "reader", error)) return "login: " + error;
  std::vector<nqw::wire::Value> out;
  const auto in = WireSession::Inputs("KVO_GetFactBased", {{1, WireSession::Int(reader.SessionId)}, {2, WireSession::Int(2)},
                                                           {3, WireSession::Int(GroupClass)}, {7, WireSession::Int(1)},
                                                           {8, WireSession::Ints({fkGroupName})}});
  std::string keys = "groups:";
  if (reader.Call("KVO_GetFactBased", in, &out, &error) != 0) keys += "call: " + error;
  for (size_t i = 0; out.size() > 3 && i < out.at(3).Size(); ++i) keys += ' ' + std::to_string(out.at(3).At(i).Int());
  reader.Logout();
  return keys + '\n';
}

std::string ProfileGroups(const CorvexServer& server, int profile) {
  return StoredFacts(server, ProfileClass, profile, {fkProfileGroups});
}

const TCommandRows rows({
    {"Audit_GroupMovedToAnotherProfile", RegisterAuditTool, ProfileClass,
     [] {
       return std::vector<TRObjRef>{{GroupClass, StatusChanges}, {ProfileClass, FactAudit}, {ProfileClass, CustomerAudit}};
     },
     [] { return TRObjRef{ProfileClass, CustomerAudit}; },  // the old profile, the last of the three
     [](TfrmBaseMaint* tool) { Select(tool, QStringLiteral("Profiles/Customer Audit/Audited Classes/Status/Status Changes")); },
     [](TfrmBaseMaint* tool) {
       TfrmAudit* audit = Audit(tool);
       audit->cbxProfile->setFocus();
       audit->cbxProfile->SetItemIndex(audit->cbxProfile->Items().IndexOf(QStringLiteral("Fact Audit")));
       audit->ProfileControlOnChange(audit->cbxProfile);
       audit->ControlOnExit(audit->cbxProfile);
     },
     [](const CorvexServer& server) {
       return StoredFacts(server, GroupClass, StatusChanges, {fkGroupProfile}) + ProfileGroups(server, CustomerAudit) +
              ProfileGroups(server, FactAudit);
     }},
    {"Audit_GroupPastedOnAProfile", RegisterAuditTool, ProfileClass,
     [] { return std::vector<TRObjRef>{{ProfileClass, CustomerAudit}}; },
     [] { return TRObjRef{ProfileClass, CustomerAudit}; },
     [](TfrmBaseMaint* tool) {
       Select(tool, QStringLiteral("Profiles/Fact Audit/Audited Classes/Script/Script Facts"));
       Audit(tool)->CopyObject();
       Select(tool, QStringLiteral("Profiles/Customer Audit"));
     },
     [](TfrmBaseMaint* tool) {
       Audit(tool)->PasteObject();
       EndLabelEditing();
     },
     [](const CorvexServer& server) { return ProfileGroups(server, CustomerAudit) + GroupsElsewhere(server); }},
    {"Audit_NewGroupOfAProfile", RegisterAuditTool, ProfileClass,
     [] { return std::vector<TRObjRef>{{ProfileClass, CustomerAudit}}; },
     [] { return TRObjRef{ProfileClass, CustomerAudit}; },
     [](TfrmBaseMaint* tool) { Select(tool, QStringLiteral("Profiles/Customer Audit/Audited Classes/Status")); },
     [](TfrmBaseMaint* tool) {
       Audit(tool)->New();
       EndLabelEditing();
     },
     [](const CorvexServer& server) { return ProfileGroups(server, CustomerAudit) + GroupsElsewhere(server); }},
    // Fact Audit holds Script Facts.
    {"Audit_ProfileMadeObsoleteWithItsGroupsAndFacts", RegisterAuditTool, ProfileClass,
     [] {
       return std::vector<TRObjRef>{{ProfileClass, FactAudit}, {GroupClass, ScriptFacts}, {AuditedFactClass, ScriptNameAudit}};
     },
     [] { return TRObjRef{AuditedFactClass, ScriptNameAudit}; },  // the cascade's last object
     [](TfrmBaseMaint* tool) { Select(tool, QStringLiteral("Profiles/Fact Audit")); },
     [](TfrmBaseMaint* tool) { Audit(tool)->MakeObsolete(); },
     [](const CorvexServer& server) {
       return StoredFacts(server, ProfileClass, FactAudit, {fkProfileObsoleteDate}) +
              StoredFacts(server, GroupClass, ScriptFacts, {fkGroupObsoleteDate}) +
              StoredFacts(server, AuditedFactClass, ScriptNameAudit, {fkFactObsoleteDate});
     },
     [](TfrmBaseMaint* tool) {
       Select(tool, QStringLiteral("Profiles/Fact Audit"), true);
       UndoInTable(tool);
     }},
    // Script Facts holds Script Name.
    {"Audit_GroupMadeObsoleteWithItsFacts", RegisterAuditTool, ProfileClass,
     [] { return std::vector<TRObjRef>{{GroupClass, ScriptFacts}, {AuditedFactClass, ScriptNameAudit}}; },
     [] { return TRObjRef{AuditedFactClass, ScriptNameAudit}; },  // reached after its group
     [](TfrmBaseMaint* tool) { Select(tool, ScriptFactsPath); },
     [](TfrmBaseMaint* tool) { Audit(tool)->MakeObsolete(); },
     [](const CorvexServer& server) {
       return StoredFacts(server, GroupClass, ScriptFacts, {fkGroupObsoleteDate}) +
              StoredFacts(server, AuditedFactClass, ScriptNameAudit, {fkFactObsoleteDate});
     },
     [](TfrmBaseMaint* tool) {
       Select(tool, ScriptFactsPath, true);
       UndoInTable(tool);
     }},
    // New on a stored group makes an audited fact in it: the group's list takes the new fact.
    {"Audit_NewAuditedFactOfAGroup", RegisterAuditTool, ProfileClass,
     [] { return std::vector<TRObjRef>{{GroupClass, ScriptFacts}}; },
     [] { return TRObjRef{GroupClass, ScriptFacts}; },
     [](TfrmBaseMaint* tool) { Select(tool, ScriptFactsPath); },
     [](TfrmBaseMaint* tool) { Audit(tool)->New(); },
     [](const CorvexServer& server) { return StoredFacts(server, GroupClass, ScriptFacts, {fkGroupFacts}); }},
});

}  // namespace

// The "later work" case's new object, made by the tool's New at the node of
// the path in a list the command changed: a group of a profile, an audited
// fact of a group. New is a command of its own on the list's owner, which
// Undo of the earlier command takes back first. New selects what it made:
// Undo is on the list's owner, selected again.
namespace {

std::function<TRObjRef(TfrmBaseMaint*)> NewAt(const QString& path, int classKey) {
  return [=](TfrmBaseMaint* tool) {
    Select(tool, path);
    return MadeBy(classKey, [&] {
      Audit(tool)->New();
      EndLabelEditing();
    });
  };
}

std::function<void(TfrmBaseMaint*)> UndoAt(const QString& path) {
  return [=](TfrmBaseMaint* tool) {
    Select(tool, path);
    UndoInTable(tool);
  };
}

const bool laterMade = [] {
  const QString status = QStringLiteral("Profiles/Customer Audit/Audited Classes/Status");
  for (TCommandRow& row : CommandRows()) {
    if (row.Name == "Audit_GroupMovedToAnotherProfile") {
      row.MakeLater = NewAt(QStringLiteral("Profiles/Fact Audit/Audited Classes/Script"), GroupClass);
      row.LaterList = StoredList(FactAudit, fkProfileGroups, GroupClass);
      row.Undo = UndoAt(QStringLiteral("Profiles/Fact Audit"));
    } else if (row.Name == "Audit_GroupPastedOnAProfile" || row.Name == "Audit_NewGroupOfAProfile") {
      row.MakeLater = NewAt(status, GroupClass);
      row.LaterList = StoredList(CustomerAudit, fkProfileGroups, GroupClass);
      row.Undo = UndoAt(QStringLiteral("Profiles/Customer Audit"));
    } else if (row.Name == "Audit_NewAuditedFactOfAGroup") {
      row.MakeLater = NewAt(ScriptFactsPath, AuditedFactClass);
      row.LaterList = StoredList(ScriptFacts, fkGroupFacts, AuditedFactClass);
      row.Undo = UndoAt(ScriptFactsPath);
    } else if (row.Name.rfind("Audit_", 0) == 0) {
      row.NoLaterMade = "changes no list: what goes obsolete stays in its owner's list";
    }
  }
  return true;
}();

}  // namespace
