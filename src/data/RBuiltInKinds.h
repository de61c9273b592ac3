#pragma once
// Puts the list kinds of classes 1 (classes), 2 (facts) and 23 (thesaurus),
// and the fact-based list as the default kind, in the registry of
// TRAdminObjList::Create; the start-up calls it once.
void RegisterClassFactKinds();
