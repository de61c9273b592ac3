#pragma once
// Some commands need data the starter set lacks (an obsolete script with its
// nodes, a node no chain leads to). A row gets it from its Register: another
// administrator saves the change on the row's server before the tool opens,
// so the row's "stored before" already holds it.
#include <map>
#include <string>
#include <vector>

struct TStarterChange {
  int Class = 0, Key = 0;
  bool Obsolete = false;            // saved obsolete, or current
  std::map<int, int> Values = {};  // integer or reference facts
};

// Saves the changes as one commit of a second session on the server of the
// row being set up; a failure fails the test.
void SaveStarterChanges(const std::vector<TStarterChange>& changes);
