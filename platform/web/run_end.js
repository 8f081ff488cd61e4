// The end of a run, for page.js. The program ends by throwing Emscripten's ExitStatus: that is
// how it stops, not an error, and onExit has told the page by then. Under Asyncify the program
// resumes from each wait (a box, a frame) inside a promise's callback, where that throw would
// leave a rejected promise that nothing awaits: an uncaught error in every browser's console, and
// one that Firefox reports even when an "unhandledrejection" listener marks it handled. So the
// whole run's outcome is awaited here, as Emscripten's own asynchronous calls await theirs
// (Asyncify.whenDone), and only the end is taken as expected: any other throw stays uncaught.
Module["preRun"] = [() => {
  Asyncify.whenDone().catch((thrown) => {
    if (!(thrown instanceof ExitStatus)) throw thrown;
  });
}];
