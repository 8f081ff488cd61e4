// Emscripten's OpenGL 1.x emulation announces itself on the program's stderr at every start
// ("using emscripten GL emulation", "using emscripten GL immediate mode emulation"): notes to
// whoever builds on it, said whatever the run does, that would stand as warnings in every
// visitor's console. Those two lines, and only those, are kept from the page. (Its third note,
// on its unsafe optimisations, is never said: the build turns them off.)
(function() {
  const notes = [/^WARNING: using emscripten GL emulation\. /,
                 /^WARNING: using emscripten GL immediate mode emulation\. /];
  const say = Module["printErr"] || ((text) => console.warn(text));
  Module["printErr"] = (text) => {
    if (!notes.some((note) => note.test(text))) say(text);
  };
})();
