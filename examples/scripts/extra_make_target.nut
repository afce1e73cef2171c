// A project extension script for a program that reads data files at run
// time: "build" copies them from the folder data into the output folder,
// next to the program, and "clean" deletes the copies again.
//
// nmake runs in the project folder, so the paths are relative to it.

local output = Developer.current_structure.output_directory_name;
local data_files = [ "settings.ini", "messages.txt" ];
local entries = Developer.current_structure.additional_make_commands;

foreach (name in data_files) {
  local copy = MakeCommandEntry(output + "\\" + name);
  copy.included_in_build = true;            // made by "build", before the link
  copy.depends.append("data\\" + name);     // copied again when the data changes
  copy.commands.append("copy /y data\\" + name + " " + output);
  entries.append(copy);
}

// No file has this name, so nmake runs its commands whenever "clean" is made.
local remove = MakeCommandEntry("remove_data_files");
remove.included_in_clean = true;
foreach (name in data_files) {
  remove.commands.append("-del " + output + "\\" + name);
}
entries.append(remove);
