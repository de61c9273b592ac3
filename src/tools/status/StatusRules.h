#pragma once
// Which classes the Status Tool shows and which facts a status's fact-state
// row may name.
#include <QList>

class TRDataMan;

namespace status {

constexpr int StatusClass = 64, FactStateClass = 29, ActionTypeClass = 122;

// A current, fact-based class, static only when also admin-static, that names
// a status fact. With loadFull the class is loaded in full first (the first
// fill of the trees, before its status fact has been read).
bool IsStatusClass(TRDataMan& dm, int classKey, bool loadFull);

// Not obsolete, not a Lookup or an Indicator, not a reference subset.
bool IsEligibleFact(TRDataMan& dm, int factKey);

// The eligible facts of the class, its facts loaded again first.
QList<int> EligibleFacts(TRDataMan& dm, int classKey);

}  // namespace status
