// The page's side of the game: the saved data on the browser's storage (loaded before the game starts),
// the loading bar, audio started by the first tap, and a page that neither scrolls nor zooms.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const bar = loading.firstElementChild;

  function showProgress(fraction) {
    bar.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
  }

  // One finger drives the game: the page itself never scrolls, zooms or opens menus.
  const stop = (event) => event.preventDefault();
  for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'gesturechange', 'dblclick', 'contextmenu']) {
    document.addEventListener(type, stop, { passive: false });
  }

  // Browsers start sound only after a gesture: the first tap resumes the audio context the game opened.
  function resumeAudio() {
    const audio = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === 'suspended') audio.resume();
  }
  for (const type of ['touchend', 'mouseup', 'keydown']) document.addEventListener(type, resumeAudio, true);

  if (typeof WebAssembly !== 'object') {
    loading.classList.add('gone');
    document.getElementById('failed').style.display = 'block';
    return;
  }

  window.Module = {
    canvas: canvas,
    // The game's command line (README), from the address: index.html?arg=--seed&arg=4
    arguments: new URLSearchParams(location.search).getAll('arg'),
    // The saved data lives under the preference path SDL gives in a browser (/libsdl/...): that folder is
    // kept in IndexedDB and loaded before the game starts; every save flushes it back.
    preRun: [function () {
      FS.mkdir('/libsdl');
      FS.mount(FS.filesystems.IDBFS, {}, '/libsdl');
      Module.addRunDependency('saved data');
      FS.syncfs(true, function (err) {
        if (err) console.error('Loading the saved data failed: ' + err);
        Module.removeRunDependency('saved data');
      });
    }],
    // Emscripten reports the data file's download as "... (loaded/total)".
    setStatus: function (text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) showProgress(Number(m[1]) / Number(m[2]));
    },
    onRuntimeInitialized: function () {
      showProgress(1);
      loading.classList.add('gone');
      Module.started = true;
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
})();
