// A project extension script: refuses to make or compile a release
// structure that still defines _DEBUG, since the program would then carry
// its debug checks to the users. A structure counts as a release structure
// when its name begins with "Release".
//
// Give this file as the extension script path of each structure to guard
// in the project settings.

local structure = Developer.current_structure;

// Why the build must not go on, or null when it may.
local function objection() {
  if (!startswith(structure.name, "Release")) {
    return null;
  }
  foreach (define in structure.defines) {
    if (define == "_DEBUG" || startswith(define, "_DEBUG=")) {
      return "the release structure \"" + structure.name + "\" defines " + define;
    }
  }
  return null;
}

// A before hook stops the build by returning false. The print output of the
// project script is the compile-result tab, so the reason lands there,
// just above the result line "Error End.".
local function may_build() {
  local reason = objection();
  if (reason == null) {
    return true;
  }
  print("stop_build_hook.nut: " + reason + "; remove it in the project settings.\n");
  return false;
}

structure.build_functions.before_build = may_build;
structure.build_functions.before_compile = function(object_path) {
  return may_build();
};
