#pragma once
// Display texts of the server's enumerations, indexed directly by the stored
// value (value n is shown as entry n, entry n is stored as n), and the names
// and values of the colour picker's colours. Read-only, built in.
#include <array>
#include <cstdint>

inline constexpr std::array<const char*, 19> TriggerTypeNames = {
    "None", "Trigger Group", "CT Timeout", "Create Obj", "Commit Update", "Commit Create", "Commit All",
    "After Object Create", "Before Object Update", "After Fact Update", "After Group Update",
    "Before Object Obsolete", "On Client Request", "Object Pre Validation", "Object Pre Commit",
    "Object Post Commit", "Timeout", "Logon", "Logoff"};

inline constexpr std::array<const char*, 13> OperationTypeNames = {
    "None", "Create Object", "Create Association", "Staple", "Notify", "Export Data", "Report",
    "Escalate", "Script", "Setfact", "External Service", "C2C Script", "OTV Script"};

// The display texts of the fact type codes.
inline constexpr std::array<const char*, 15> FactTypeNames = {
    "None", "Boolean", "Integer", "Text", "Memo", "Image", "Decimal", "Percent",
    "Currency", "DateTime", "Duration", "Reference", "Keyword", "Expr", "Reference Subset"};

inline constexpr std::array<const char*, 11> DerivationTypeNames = {
    "Error", "None", "Initial", "Default", "Derived", "Lookup", "Alias", "Indicator", "Soundex",
    "Reference Subset", "Foreign Key"};

inline constexpr std::array<const char*, 4> CalcModeNames = {"None", "Default", "Async", "Sync"};
// A trigger condition's evaluation timing takes the same values.
inline constexpr const auto& EvalTimingNames = CalcModeNames;
inline constexpr const auto& FactTypeDisplayNames = FactTypeNames;

inline constexpr std::array<const char*, 4> ParameterTypeNames = {"None", "Input", "Expression", "Internal"};

inline constexpr std::array<const char*, 6> StorageDataTypeNames = {"Error", "Integer", "Decimal",
                                                                    "String", "Binary", "Date"};

// Colour values are 24-bit BGR numbers (blue in the high byte).
inline constexpr std::array<const char*, 22> StandardColourNames = {
    "Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Dark Gray", "Gray", "Silver", "Light Gray",
    "Red", "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "White", "Money Green", "Sky Blue", "Cream", "Medium Gray"};
inline constexpr std::array<uint32_t, 22> StandardColourValues = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0x808080, 0xC0C0C0, 0xC0C0C0,
    0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};

// A system colour is this base plus the window system's colour index; it is
// resolved to a real colour when drawn.
inline constexpr uint32_t SystemColourBase = 0xFF000000u;
inline constexpr std::array<const char*, 26> SystemColourNames = {
    "Active Border", "Active Title Bar", "Active Title Bar Text", "Application Background", "Button Face",
    "Button Shadow", "Button Highlight", "Desktop", "Dimmed Text", "Gradient Active Title Bar",
    "Gradient Inactive Title Bar", "Inactive Border", "Inactive Title Bar", "Inactive Title Bar Text",
    "Menu Background", "Menu Text", "Selected Items Background", "Selected Items Text", "Scroll Bar Track",
    "Tooltip Background", "ToolTip Text", "Window Background", "Window Frame", "Window Text",
    "3D Object Dark Shadow", "3D Object Light"};
inline constexpr std::array<uint32_t, 26> SystemColourValues = {
    SystemColourBase + 10, SystemColourBase + 2,  SystemColourBase + 9,  SystemColourBase + 12,
    SystemColourBase + 15, SystemColourBase + 16, SystemColourBase + 20, SystemColourBase + 1,
    SystemColourBase + 17, SystemColourBase + 27, SystemColourBase + 28, SystemColourBase + 11,
    SystemColourBase + 3,  SystemColourBase + 19, SystemColourBase + 4,  SystemColourBase + 7,
    SystemColourBase + 13, SystemColourBase + 14, SystemColourBase + 0,  SystemColourBase + 24,
    SystemColourBase + 23, SystemColourBase + 5,  SystemColourBase + 6,  SystemColourBase + 8,
    SystemColourBase + 21, SystemColourBase + 22};
