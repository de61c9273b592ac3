#pragma once
// The Workflow Tool's picture of the action types (class 122) and the action
// hierarchy entries (class 28) that make some of them groups: one element
// per action type and, for a group, its links to its children in precedent
// order. Built from the data manager and never sent anywhere: the objects
// are the data. Data from the server may hold cycles (a precedent chain
// closing on itself, a group inside itself): every walk over them keeps what
// it has visited and stops.
#include <QString>
#include <memory>
#include <vector>

class TR_RuleElement;
class TRAllElementsList;

// One link of a group: the hierarchy entry and the child's element (not owned).
class TR_HierarchyElement {
 public:
  TR_HierarchyElement(int entryKey, TR_RuleElement* child) : EntryKey(entryKey), Child(child) {}
  int EntryKey;
  TR_RuleElement* Child;
};

class TR_RuleElement {
 public:
  static constexpr int ActionTypeClass = 122, HierarchyClass = 28;
  static constexpr int NameFact = 68, DisplayNameFact = 602;
  static constexpr int ParentFact = 280003, ChildFact = 280004, PrecedentFact = 280005;

  explicit TR_RuleElement(int key) : ObjectKey(key) {}
  ~TR_RuleElement();

  int LinkCount() const { return static_cast<int>(Links.size()); }
  TR_HierarchyElement* Link(int index) const { return Links[size_t(index)].get(); }
  // Index of the first link of the entry; -1 when none.
  int IndexOfLink(int entryKey) const;
  // Appends a link of the entry (then orders the links) or retargets the
  // existing one; answers the link's index before the ordering.
  int AddOrUpdateLink(int entryKey, TR_RuleElement* child);
  bool HasChild(int actionKey) const;
  // Whether this element or one reachable through the links of groups is the action type.
  bool ContainsAction(int actionKey) const;
  // Removes every link to the action type; answers the entry of the last one removed, 0 for none.
  int RemoveLinksTo(int actionKey);
  QString GetName() const;
  // Writes the name; a display name that equalled the old name follows it.
  bool SetName(const QString& text);
  // Entries created since the last commit are deleted with their links; the others take the state.
  void SetLinksObsolete(bool obsolete);
  // The group's entries lose their changes, those it no longer links too;
  // entries created since the last commit are deleted with their links.
  void CancelLinks();
  // The links again as the data hold them now.
  void ReloadLinks(TRAllElementsList& list);
  // A child follows its precedent: each chain together, its start first;
  // links that neither have nor are a precedent stay behind.
  void OrderByPrecedent();

  int ObjectKey;
  std::vector<std::unique_ptr<TR_HierarchyElement>> Links;
  bool IsGroup = false;
  bool ChildrenChanged = false;

 private:
  // Drops every link whose entry was created since the last commit (deleting
  // the entry); the others go to keep.
  template <class Keep>
  void DropCreatedLinks(Keep keep);
};

// Every element of one tool window, at most one per action type.
class TRAllElementsList {
 public:
  TR_RuleElement* FindOrCreate(int key);
  // The element of the action type; null when there is none.
  TR_RuleElement* Find(int key) const;
  void ClearElements();
  // Frees the element of an action type that went.
  void Remove(int key);
  int Count() const { return static_cast<int>(FItems.size()); }
  TR_RuleElement* Items(int index) const { return FItems[size_t(index)].get(); }

 private:
  std::vector<std::unique_ptr<TR_RuleElement>> FItems;
};

// One row of the group shown in the group grid: its entry and child action type.
struct TActionTypesElement {
  int EntryKey = 0, ActionKey = 0;
};

class TActionTypesList {
 public:
  // The entry of the first row of the action type; 0 when none.
  int FindEntryOfAction(int actionKey) const;
  std::vector<TActionTypesElement> Items;
};

// Fills the list from the data manager: an element for every action type, a
// link for every hierarchy entry whose obsolete state is that of its group.
void BuildWorkflowElements(TRAllElementsList& list);
