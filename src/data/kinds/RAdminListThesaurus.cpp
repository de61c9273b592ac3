#include "src/data/kinds/RAdminListThesaurus.h"

RTL_CLASS_IMPL(TRAdminList_Thesaurus, TRAdminObjList)
