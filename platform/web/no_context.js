// OpenGL without a current context, for gl_contexts.cpp: on Windows such calls do nothing, and
// the program relies on it (a WM_SIZE that comes before any context is current sets the
// projection). Emscripten's GL would throw there, so each GL and GLU import of the program is
// wrapped on its way in to do nothing (and return 0) while no WebGL context is current. They are
// found by their JavaScript names, which Emscripten keeps unless the Closure Compiler runs (this
// build does not run it; the page tests would fail at the first WM_SIZE if it did).
Module["instantiateWasm"] = function(imports, receiveInstance) {
  const glName = /^_(emscripten_)?glu?[A-Z]/;
  const guard = (call) => function() { return GLctx ? call.apply(null, arguments) : 0; };
  for (const name of Object.keys(imports)) {
    const table = imports[name];
    for (const key of Object.keys(table)) {
      const call = table[key];
      if (typeof call === "function" && glName.test(call.name)) table[key] = guard(call);
    }
  }
  const file = locateFile("tessarine.wasm");
  const bytes = () => fetch(file).then((response) => response.arrayBuffer())
                                 .then((buffer) => WebAssembly.instantiate(buffer, imports));
  // Streaming needs the server to call the file application/wasm; not every static host does.
  WebAssembly.instantiateStreaming(fetch(file), imports)
      .catch(bytes)
      .then((result) => receiveInstance(result.instance, result.module))
      .catch((reason) => abort("the program could not be loaded: " + reason));
  return {};
};
