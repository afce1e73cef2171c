// A settings extension script: adds to the external-program menus. The
// programs of the environment settings stay first; below them come a
// separator and the sub-menus "Git" and "Search", and the open-file menu of
// the project tree gets a sub-menu "View".
//
// Give this file as the extension script path of the environment settings.

// One program. Path, argument and working folder may hold project
// variables; they are replaced when the program is started.
local function program(name, path, argument, with_output) {
  local entry = Settings.ExternalProgram(name);
  entry.path = path;
  entry.argument = argument;
  entry.current_directory = "@@project_folder_path@@";
  entry.use_output_edit = with_output;    // output in the external-program tab
  return entry;
}

// A program that works on the file selected in the project tree:
// @@file@@ is replaced only in programs marked for_open_file.
local function file_program(name, path, argument) {
  local entry = program(name, path, argument, false);
  entry.for_open_file = true;
  return entry;
}

local git = "C:\\Program Files\\Git\\cmd\\git.exe";

local normal = Developer.external_program_menu_normal.items;
if (normal.len() > 0) {
  normal.append(SubMenu.Separator);
}
normal.append(SubMenu("Git", [
  program("status", git, "status", true),
  program("log", git, "log -20 --oneline", true),
  SubMenu.Separator,
  SubMenu("Stash", [
    program("save", git, "stash", true),
    program("pop", git, "stash pop", true),
  ]),
]));
normal.append(SubMenu("Search", [
  program("findstr", "findstr.exe", "/s /n \"@@user_input@@\" *.cpp *.h", true),
]));

Developer.external_program_menu_open_file.items.append(SubMenu("View", [
  file_program("Notepad", "notepad.exe", "\"@@file@@\""),
  file_program("Git log of the file", git, "log --oneline -- \"@@file@@\""),
]));
