#pragma once
// The keys of a fact definition (class 2) and of a class definition (class 1)
// as the fact tools read and write them, with their codes.
namespace factkeys {

enum : int {
  ClassClass = 1, FactClass = 2, SearchClass = 7, ExternalServiceClass = 30, SecurityGroupClass = 54,
  UserClass = 56, IconClass = 70
};

// Fact definition keys.
enum : int {
  fkName = 20001, fkDisplayName = 20002, fkFactType = 20003, fkInitialState = 20004, fkDerivation = 20005,
  fkExpression = 20006, fkLength = 20007, fkSecurityGroup = 20008, fkIcon = 20009, fkRefClass = 20010, fkLocalFact = 20011,
  fkForeignFact = 20012, fkFilterSearch = 20013, fkOwningClass = 20014, fkUsage = 20015, fkDescription = 20017,
  fkTable = 20018, fkRowKeyColumn = 20019, fkRow = 20020, fkColumn = 20021, fkStructure = 20022, fkExternalAccess = 20023,
  fkExternalUpdate = 20024, fkExpiryDuration = 20025, fkEvalTiming = 20026, fkAttributes = 20027, fkObsoleteDate = 20029,
  fkDisplayFormat = 20030, fkUseInStructure = 20032, fkSystemCode = 20033, fkFilterExpr = 20035, fkCeiling = 20036,
  fkEditMask = 20037, fkDataType = 20038, fkParentFact = 20039, fkLastModUser = 20040, fkLastModified = 20041,
  fkCategories = 20042, fkVersion = 20043, fkObjectType = 20044, fkAttributeType = 20045
};

// Class definition keys read by the fact tools.
enum : int { ClassTypeFact = 10008, ClassAssocAFact = 10012, ClassAssocBFact = 10013, ClassNameFact = 10014 };

// Where a class keeps its tree nodes of the Fact Tool (a fact keeps its one under 0).
enum : int { CurrentNodeId = 10025, ObsoleteNodeId = 10026 };

// Other objects' keys: the class a search searches, the kind of an external service, a user's full name.
enum : int { SearchClassAttr = 70006, ExternalServiceKind = 300006, UserFullName = 426 };

// Fact type codes: TFactTypeCode (src/data/RAdminObjList.h).

// Derivation codes.
enum : int {
  derivNone = 1, derivInitial = 2, derivDefault = 3, derivDerived = 4, derivLookup = 5, derivAlias = 6, derivIndicator = 7,
  derivSoundex = 8, derivReferenceSubset = 9, derivForeignKey = 10
};

// The whole usage value of a link fact.
constexpr int LinkFactUsage = 8192;

}  // namespace factkeys
