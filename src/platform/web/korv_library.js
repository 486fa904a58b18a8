// The page side of the browser edition's bridge (page_bridge.hpp). The page
// gives the module a `korvPage` object before it starts:
//   send(bytes)              draws bytes (a Uint8Array of its own) on the terminal
//   output(bytes)            standard output: a beep for each bell byte
//   takeKeys(count)          at most count key bytes held (a Uint8Array), or null
//                            once the keyboard is closed
//   waitForKeys(ms, done)    calls done() when key bytes come, the keyboard is
//                            closed, or ms pass (-1: no time limit)
//   keysHeld(), closed()     the count of key bytes held; whether the keyboard is closed
//   discardKeys()            drops the key bytes held
//   explained(json)          the explanation (JSON text) of the position korv advised on
mergeInto(LibraryManager.library, {
  korv_page_send: function(bytes, length) {
    Module['korvPage'].send(HEAPU8.slice(bytes, bytes + length));
  },

  korv_page_output: function(bytes, length) {
    Module['korvPage'].output(HEAPU8.slice(bytes, bytes + length));
  },

  korv_page_explained: function(json, length) {
    Module['korvPage'].explained(new TextDecoder().decode(HEAPU8.subarray(json, json + length)));
  },

  korv_page_discard_input: function() {
    Module['korvPage'].discardKeys();
  },

  korv_page_receive__deps: ['$Asyncify'],
  korv_page_receive: function(buffer, capacity, timeoutMs) {
    var page = Module['korvPage'];
    function take() {
      var keys = page.takeKeys(capacity);
      if (keys === null) return -1;
      HEAPU8.set(keys, buffer);
      return keys.length;
    }
    if (timeoutMs === 0 || page.keysHeld() > 0 || page.closed()) return take();
    return Asyncify.handleSleep(function(wakeUp) {
      page.waitForKeys(timeoutMs, function() { wakeUp(take()); });
    });
  },
});
