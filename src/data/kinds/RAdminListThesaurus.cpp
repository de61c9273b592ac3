#include "src/data/RAdminListThesaurus.h"

RTL_CLASS_IMPL(TRAdminList_Thesaurus, TRAdminObjList)
