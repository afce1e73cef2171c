// The project's extension script: a build hook and an extra make target.

// Before each make, say what is built; refuse to build without version.txt.
Developer.current_structure.build_functions.before_build = function() {
    print("hello: " + Developer.current_structure.name + " ‚ðì¬‚µ‚Ü‚·\n");
    local found = false;
    try {
        local f = file(Developer.project_directory_path + "\\version.txt", "r");
        f.close();
        found = true;
    } catch (e) {
        print("hello: version.txt ‚ª‚ ‚è‚Ü‚¹‚ñ\n");
    }
    return found;
};

// version.h is made from version.txt before the target links.
local version = MakeCommandEntry("version.h");
version.included_in_build = true;
version.included_in_clean = false;
version.depends = ["version.txt"];
version.commands = ["for /f %%v in (version.txt) do echo #define HELLO_VERSION \"%%v\" > version.h"];
Developer.current_structure.additional_make_commands.append(version);
