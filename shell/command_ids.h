/*
 * Plain integer constants with no behavior. Command ids run without gaps from 2000 to 2033 and
 * child-window ids from 3000, so the two ranges never overlap.
 */
#pragma once
// The command ids of the main window and the ids of its child windows.

namespace NemvoDeveloper::CommandId {

constexpr int kExit = 2000;
constexpr int kNewProject = 2001;
constexpr int kOpenProject = 2002;
constexpr int kSaveProject = 2003;
constexpr int kClearHistory = 2004;
constexpr int kEditDefaultProject = 2005;
constexpr int kProjectSettings = 2006;
constexpr int kOpenFile = 2007;
constexpr int kAddNewFile = 2008;
constexpr int kAddExistingFiles = 2009;
constexpr int kAddFolder = 2010;
constexpr int kRemove = 2011;
constexpr int kMoveDown = 2012;
constexpr int kMoveUp = 2013;
constexpr int kRenameFolder = 2014;
constexpr int kStructureSelector = 2015;
constexpr int kCompile = 2016;
constexpr int kMake = 2017;
constexpr int kRebuild = 2018;
constexpr int kClean = 2019;
constexpr int kRun = 2020;
constexpr int kEnvironmentSettings = 2021;
constexpr int kOpenFolderWindow = 2022;
constexpr int kOpenConsole = 2023;
constexpr int kExternalPrograms = 2024;
constexpr int kKillExternalProgram = 2025;
constexpr int kVersion = 2026;
// The five test commands fill 2027 to 2031. The command table names the middle three as kFirstTest
// plus 1 to 3, so this range must stay contiguous.
constexpr int kFirstTest = 2027;
constexpr int kLastTest = 2031;
constexpr int kNextMessage = 2032;
constexpr int kPreviousMessage = 2033;

constexpr int kTreeWindow = 3000;
constexpr int kMainToolBarWindow = 3001;
constexpr int kTabWindow = 3002;

}  // namespace NemvoDeveloper::CommandId
