// The program's calls into the page (an Emscripten JavaScript library, linked into zam.js). Each
// goes to Module.zamHost, which the page script (zam-page.js) hands over when it starts the
// program. The three that wait hand the page back to the browser while they wait (Asyncify): the
// program's stack is put aside and taken up again when the promise is kept.
mergeInto(LibraryManager.library, {
  // Hands over the address of the byte that the page sets while key bytes wait for the program.
  zam_web_attach: function (inputFlag) {
    Module.zamHost.attach(inputFlag);
  },

  // Waits until key bytes have arrived (they may have already).
  zam_web_wait_input__deps: ['$Asyncify'],
  zam_web_wait_input: function (timeoutMilliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.zamHost.waitInput(timeoutMilliseconds, wakeUp);
    });
  },

  // Sleeps, the page given back to the browser meanwhile (a run at a set pace between its slices).
  zam_web_sleep__deps: ['$Asyncify'],
  zam_web_sleep: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      setTimeout(wakeUp, milliseconds);
    });
  },

  // Lets the browser run its queued work (keys, drawing) once, then goes on.
  zam_web_yield__deps: ['$Asyncify'],
  zam_web_yield: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.zamHost.yieldToBrowser(wakeUp);
    });
  },

  // Copies the next waiting key bytes into the buffer; *complete is set to 1 when they end one
  // delivery of the widget (a key press or a paste). Returns the number of bytes.
  zam_web_take_input: function (buffer, size, complete) {
    return Module.zamHost.takeInput(HEAPU8, buffer, size, complete);
  },

  // Escape sequences and UTF-8 text for the terminal widget.
  zam_web_output: function (data, size) {
    Module.zamHost.output(HEAPU8.slice(data, data + size));
  },

  zam_web_beep: function () {
    Module.zamHost.beep();
  },

  // Milliseconds on the page's monotonic clock.
  zam_web_now: function () {
    return performance.now();
  },

  // Stores every change of the working folder in the browser's storage and waits until it is
  // committed. Returns 0, 1 when the storage is full, 2 for any other failure.
  zam_web_persist__deps: ['$Asyncify'],
  zam_web_persist: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.zamHost.persist(wakeUp);
    });
  },

  // The program has ended with the exit code.
  zam_web_ended: function (exitCode) {
    Module.zamHost.ended(exitCode);
  },
});
