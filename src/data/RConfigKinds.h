#pragma once
// Puts the list kinds of the configuration classes (system configuration,
// and each further kind as it comes) in the registry of
// TRAdminObjList::Create; the start-up calls it once, beside
// RegisterClassFactKinds.
void RegisterConfigKinds();
