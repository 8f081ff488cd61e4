// Starts the program on the page as soon as its script has loaded, and says when its run has
// ended, how it ended and how to start again. The program draws on #canvas and shows its boxes
// in #dialogs; the rest of the page is this file's.
var Module = {
  canvas: document.getElementById("canvas"),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onExit: (status) => showEnd("The run has ended.", status),
  onAbort: (reason) => showEnd("The program stopped with an error: " + reason, null),
};

function showEnd(what, status) {
  const notice = document.getElementById("notice");
  document.body.dataset.exitStatus = status === null ? "error" : String(status);
  notice.replaceChildren();
  const line = document.createElement("p");
  line.textContent = what + " Reload the page to start it again.";
  const again = document.createElement("button");
  again.type = "button";
  again.textContent = "Start again";
  again.addEventListener("click", () => location.reload());
  notice.append(line, again);
  notice.hidden = false;
  again.focus();
}
