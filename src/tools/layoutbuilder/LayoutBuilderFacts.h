#pragma once
// Facts of the layout classes that the layout builder's sources share.
#include <QString>

#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/shared/global/FlagScope.h"

namespace lbf {
using idt::ClsGroup, idt::ClsLayout, idt::ClsTemplate, idt::ClsLayoutFact, idt::ClsTreeNode, idt::ClsManager,
    idt::ClsView;
constexpr int ClsClass = 1, ClsFact = 2;
// Layout (158) and manager (156).
constexpr int LayoutName = 750, LayoutGroups = 753, LayoutManager = 754, LayoutCategories = 1183, MgrClass = 746;
// Layout group (157).
constexpr int GroupName = 758, GroupCaption = 759, GroupDescription = 760, GroupPosition = 761, GroupLinkFact = 762,
              GroupOverlayChild = 764, GroupNewRow = 765, GroupLayout = 772, GroupTemplate = 773,
              GroupMaster = 850, GroupBackColour = 874, GroupCaptionColour = 875, GroupHeight = 876,
              GroupExpansion = 881, GroupMaxNodes = 882, GroupGridInsert = 887, GroupBlankSpace = 927,
              GroupRowSpan = 928, GroupWidth = 929, GroupLeftAlign = 930, GroupRightAlign = 931,
              GroupCategories = 1179, GroupShowColumns = 1329;
// Template (159).
constexpr int TplName = 777, TplCaption = 778, TplDescription = 779, TplFixedFont = 780, TplFacts = 781,
              TplGroups = 782, TplClass = 783, TplTabFact = 784, TplType = 785, TplNodes = 847, TplUrlFact = 1473;
// Layout fact (160).
constexpr int LfName = 789, LfCaption = 790, LfFact = 792, LfMargin = 793, LfHeight = 794, LfWidth = 795,
              LfNewRow = 796, LfExitTrigger = 798, LfTemplate = 799, LfOrder = 832, LfEditColour = 872,
              LfDisabledColour = 873, LfReadOnly = 883, LfPresentBoolean = 1330, LfTriggerOnly = 1460;
// Association tree node (166).
constexpr int NodeName = 834, NodeCaption = 835, NodeKind = 836, NodeParent = 837, NodeClass = 838, NodeFact = 841,
              NodeTemplate = 843;
// Classes (1) and facts (2).
constexpr int ClassName = 10001, ClassAssocA = 10012, ClassAssocB = 10013, FactName = 20001,
              FactDisplayName = 20002, FactType = 20003, FactDerivation = 20005, FactLength = 20007,
              FactRefClass = 20010, FactOwner = 20014;
constexpr int ViewClass = 719, ViewKind = 831;
// Fact types and the button derivation.
constexpr int fkBoolean = 1, fkInteger = 2, fkText = 3, fkMemo = 4, fkImage = 5, fkDecimal = 6, fkPercent = 7,
              fkCurrency = 8, fkDateTime = 9, fkDuration = 10, fkReference = 11, fkRefSubset = 14;
constexpr int DerivationButton = 7;
// Group types.
constexpr int gtPanel = 1, gtGrid = 2, gtTab = 3, gtTree = 4, gtGroupOverlay = 5, gtTabOverlay = 6, gtAssocTree = 7,
              gtExternal = 8;
// A type the builder can draw and offer; stored data may hold others.
inline bool IsGroupType(int type) { return type >= gtPanel && type <= gtExternal; }
constexpr int NoColour = 0x1FFFFFFF;

// Reads the builder's sources share.
inline QString Str(int c, int o, int f) {
  QString s;
  if (o > 0) DM()->GetObjStrVal(c, o, f, s);
  return s;
}
inline int Ref(int c, int o, int f) { return o > 0 && !DM()->IsNull(c, o, f) ? DM()->GetObjRefKey(c, o, f) : 0; }
inline QString NameOfClass(int cls) {
  QString name;
  if (cls > 0) DM()->GetObjectName(ClsClass, cls, name);
  return name;
}
// The class a class's association fact (A or B) refers to, 0 without one.
inline int AssocClass(int cls, int attr) {
  const int fact = Ref(ClsClass, cls, attr);
  return fact > 0 ? Ref(ClsFact, fact, FactRefClass) : 0;
}

}  // namespace lbf
