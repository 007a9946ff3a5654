// The page around ZAM: the terminal widget that shows ZAM's screen and takes its keys, the
// working folder kept in the browser's IndexedDB, upload, download and the file list, full-screen
// mode with the keyboard lock, and window.zam for tests. ZAM itself (zam.js, zam.wasm) calls in
// through Module.zamHost (see zam-library.js).
'use strict';

(function () {
  const kFolder = '/work';
  const kDatabase = 'zam';
  const kStore = 'folder';
  const kTemporaryPrefix = '.zam-new-';
  const kNoticeSeen = 'zam-chord-notice-seen';

  // The PC's sixteen colours, in the widget's ANSI order (ZAM's renderer maps PC colours to it).
  const kTheme = {
    background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa', cursorAccent: '#000000',
    black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
    blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
    brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
    brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
  };
  // ANSI colour index to PC colour number and back (the same swap both ways).
  const kPcColour = [0, 4, 2, 6, 1, 5, 3, 7];

  const $ = (id) => document.getElementById(id);
  let module = null;
  let term = null;

  function setStatus(text) {
    $('status').textContent = text;
  }

  // --- the working folder in IndexedDB ------------------------------------------------------

  // What is stored, file by file: the file system node and its time stamp and size when it was
  // stored, so that a file replaced since (a new node) or written in place is stored again, and
  // the stored contents and time, to put the folder back when storing fails.
  const stored = new Map();
  let database = null;

  function openDatabase() {
    return new Promise((resolve, reject) => {
      if (!window.indexedDB) return reject(new Error('IndexedDB fehlt'));
      const request = indexedDB.open(kDatabase, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(kStore);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('IndexedDB blockiert'));
    });
  }

  function readAll(db) {
    return new Promise((resolve, reject) => {
      const files = [];
      const transaction = db.transaction(kStore, 'readonly');
      const cursorRequest = transaction.objectStore(kStore).openCursor();
      cursorRequest.onsuccess = () => {
        const cursor = cursorRequest.result;
        if (!cursor) return;
        files.push({ name: cursor.key, record: cursor.value });
        cursor.continue();
      };
      transaction.oncomplete = () => resolve(files);
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  }

  // Every regular file below the folder, as names relative to it.
  function folderFiles(FS) {
    const names = [];
    const walk = (relative) => {
      for (const entry of FS.readdir(relative ? kFolder + '/' + relative : kFolder)) {
        if (entry === '.' || entry === '..') continue;
        const name = relative ? relative + '/' + entry : entry;
        const mode = FS.stat(kFolder + '/' + name).mode;
        if (FS.isDir(mode)) walk(name);
        else if (FS.isFile(mode) && !entry.startsWith(kTemporaryPrefix)) names.push(name);
      }
    };
    walk('');
    return names.sort();
  }

  function nodeState(FS, name) {
    const node = FS.lookupPath(kFolder + '/' + name).node;
    return { node: node, timestamp: node.timestamp, size: FS.stat(kFolder + '/' + name).size };
  }

  async function loadFolder(FS) {
    FS.mkdir(kFolder);
    try {
      database = await openDatabase();
      for (const { name, record } of await readAll(database)) {
        const slash = name.lastIndexOf('/');
        if (slash > 0) FS.mkdirTree(kFolder + '/' + name.slice(0, slash));
        FS.writeFile(kFolder + '/' + name, record.contents);
        FS.utime(kFolder + '/' + name, record.mtime, record.mtime);
        stored.set(name, { ...nodeState(FS, name), contents: record.contents, mtime: record.mtime });
      }
    } catch (error) {
      database = null;
      setStatus('Der Browser gibt keinen Speicher her: Dateien bleiben nur bis zum Neuladen erhalten.');
      console.warn('ZAM: IndexedDB', error);
    }
  }

  // Stores every change of the folder since the last call in one transaction, committed to the
  // disk ('strict') before the promise is kept. Resolves to 0, 1 (storage full) or 2.
  function persistFolder(FS) {
    if (!database) return Promise.resolve(0);
    const current = new Map();
    for (const name of folderFiles(FS)) current.set(name, nodeState(FS, name));
    const puts = [];
    for (const [name, state] of current) {
      const old = stored.get(name);
      if (!old || old.node !== state.node || old.timestamp !== state.timestamp || old.size !== state.size)
        puts.push(name);
    }
    const deletes = [...stored.keys()].filter((name) => !current.has(name));
    if (puts.length === 0 && deletes.length === 0) return Promise.resolve(0);
    const records = new Map();
    for (const name of puts) {
      const path = kFolder + '/' + name;
      records.set(name, { contents: FS.readFile(path), mtime: FS.stat(path).mtime.getTime() });
    }
    return new Promise((resolve) => {
      // What could not be stored is taken back, so that the folder is what the browser keeps:
      // the old files stand again, as after a write that failed on a disk.
      const fail = (error) => {
        console.warn('ZAM: storing the folder', error);
        restoreFolder(FS, [...puts, ...deletes]);
        showFiles();
        resolve(error && error.name === 'QuotaExceededError' ? 1 : 2);
      };
      let transaction;
      try {
        transaction = database.transaction(kStore, 'readwrite', { durability: 'strict' });
        const store = transaction.objectStore(kStore);
        for (const [name, record] of records) store.put(record, name);
        for (const name of deletes) store.delete(name);
      } catch (error) {
        if (transaction) transaction.abort();
        return fail(error);
      }
      transaction.oncomplete = () => {
        for (const [name, record] of records) stored.set(name, { ...current.get(name), ...record });
        for (const name of deletes) stored.delete(name);
        showFiles();
        resolve(0);
      };
      transaction.onabort = () => fail(transaction.error);
      transaction.onerror = (event) => event.preventDefault();  // onabort follows and reports it
    });
  }

  // Puts the files named back as they were last stored. A stored file that is still in the folder
  // under another name (the old file that a replacement made its backup) goes back under its own
  // name, so that it is the very same file again; any other stored file gets its stored contents
  // and time, and a file never stored goes.
  function restoreFolder(FS, names) {
    const pathOf = (name) => kFolder + '/' + name;
    const nameOfNode = new Map();
    for (const name of folderFiles(FS)) nameOfNode.set(FS.lookupPath(pathOf(name)).node, name);
    for (const name of names) {
      const old = stored.get(name);
      const at = old && nameOfNode.get(old.node);
      if (!at || at === name) continue;
      try {
        FS.rename(pathOf(at), pathOf(name));
        nameOfNode.delete(old.node);
      } catch (error) {
        console.warn('ZAM: putting back', name, error);
      }
    }
    for (const name of names) {
      const old = stored.get(name);
      try {
        const present = FS.analyzePath(pathOf(name)).exists;
        if (!old) {
          if (present) FS.unlink(pathOf(name));
        } else if (!present || FS.lookupPath(pathOf(name)).node !== old.node) {
          FS.writeFile(pathOf(name), old.contents);
          FS.utime(pathOf(name), old.mtime, old.mtime);
          stored.set(name, { ...old, ...nodeState(FS, name) });
        }
      } catch (error) {
        console.warn('ZAM: putting back', name, error);
      }
    }
  }

  // --- the file list, upload, download -------------------------------------------------------

  function showFiles() {
    if (!module) return;
    const list = $('files');
    list.replaceChildren();
    for (const name of folderFiles(module.FS)) {
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.href = '#';
      link.textContent = name;
      link.title = name + ' herunterladen';
      link.dataset.name = name;
      link.addEventListener('click', (event) => {
        event.preventDefault();
        download(name);
      });
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = formatSize(module.FS.stat(kFolder + '/' + name).size);
      item.append(link, size);
      list.append(item);
    }
  }

  function formatSize(bytes) {
    if (bytes < 1024) return bytes + ' B';
    if (bytes < 1024 * 1024) return (bytes / 1024).toFixed(1).replace('.', ',') + ' KB';
    return (bytes / 1024 / 1024).toFixed(1).replace('.', ',') + ' MB';
  }

  function download(name) {
    const bytes = module.FS.readFile(kFolder + '/' + name);
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const anchor = document.createElement('a');
    anchor.href = url;
    anchor.download = name.slice(name.lastIndexOf('/') + 1);
    document.body.append(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
    term.focus();
  }

  // A name that ZAM can be given at its prompt: letters, digits, '.', '_' and '-' (a blank or a
  // comma would split the command line, other characters cannot be typed in code page 437 names
  // here), not starting with a dot, at most 64 characters.
  function uploadName(name) {
    return /^[A-Za-z0-9_-][A-Za-z0-9._-]{0,63}$/.test(name) ? name : null;
  }

  async function upload(fileList) {
    const done = [];
    for (const file of fileList) {
      const name = uploadName(file.name);
      if (!name) {
        setStatus(file.name + ': nicht hochgeladen, ZAM kann nur Namen aus A-Z, 0-9, Punkt, _ und - lesen');
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      const nameSize = module.lengthBytesUTF8(name) + 1;
      const namePointer = module._malloc(nameSize);
      const bytesPointer = module._malloc(Math.max(bytes.length, 1));
      module.stringToUTF8(name, namePointer, nameSize);
      module.HEAPU8.set(bytes, bytesPointer);
      const error = module._zam_web_store_file(namePointer, bytesPointer, bytes.length);
      module._free(namePointer);
      module._free(bytesPointer);
      if (error !== 0) {
        setStatus(name + ' konnte nicht geschrieben werden');
        continue;
      }
      done.push(name);
    }
    const result = await persistFolder(module.FS);
    showFiles();
    if (result !== 0) setStatus('Der Ordner konnte nicht im Browser gespeichert werden');
    else if (done.length > 0) setStatus(done.join(', ') + ' hochgeladen');
    term.focus();
  }

  // --- keys and screen: the host that ZAM calls -----------------------------------------------

  function makeHost() {
    const encoder = new TextEncoder();
    const queue = [];  // Uint8Arrays, one delivery of the widget each
    let queueOffset = 0;
    let inputFlag = 0;
    let waiter = null;  // wakeUp of a wait for input
    let waitTimer = null;
    let writesPending = 0;
    let idleWaiters = [];
    let audio = null;
    const channel = new MessageChannel();
    let yieldWakeUp = null;
    channel.port1.onmessage = () => {
      const wakeUp = yieldWakeUp;
      yieldWakeUp = null;
      if (wakeUp) wakeUp();
    };

    function setFlag() {
      if (inputFlag) module.HEAPU8[inputFlag] = queue.length > 0 ? 1 : 0;
    }

    let programEnded = false;

    // ZAM waits for a key with none left to take, and the widget shows all it was sent (or ZAM
    // has ended, and nothing more will come).
    function isIdle() {
      return (programEnded || (waiter !== null && queue.length === 0)) && writesPending === 0;
    }

    function checkIdle() {
      if (!isIdle()) return;
      const waiting = idleWaiters;
      idleWaiters = [];
      for (const resolve of waiting) resolve();
    }

    function wake() {
      const wakeUp = waiter;
      waiter = null;
      if (waitTimer !== null) clearTimeout(waitTimer);
      waitTimer = null;
      if (wakeUp) wakeUp();
    }

    return {
      type(data) {
        if (data.length === 0) return;
        queue.push(encoder.encode(data));
        setFlag();
        if (waiter) wake();
      },
      attach(flagAddress) {
        inputFlag = flagAddress;
        setFlag();
      },
      waitInput(timeout, wakeUp) {
        if (queue.length > 0) return wakeUp();
        waiter = wakeUp;
        if (timeout >= 0) waitTimer = setTimeout(wake, timeout);
        checkIdle();
      },
      yieldToBrowser(wakeUp) {
        yieldWakeUp = wakeUp;
        channel.port2.postMessage(0);
      },
      takeInput(heap, buffer, size, complete) {
        if (queue.length === 0) {
          module.HEAP32[complete >> 2] = 1;
          setFlag();
          return 0;
        }
        const chunk = queue[0];
        const count = Math.min(size, chunk.length - queueOffset);
        heap.set(chunk.subarray(queueOffset, queueOffset + count), buffer);
        queueOffset += count;
        const ended = queueOffset >= chunk.length;
        if (ended) {
          queue.shift();
          queueOffset = 0;
        }
        module.HEAP32[complete >> 2] = ended ? 1 : 0;
        setFlag();
        return count;
      },
      output(bytes) {
        ++writesPending;
        term.write(bytes, () => {
          --writesPending;
          checkIdle();
        });
      },
      beep() {
        try {
          audio = audio || new AudioContext();
          const oscillator = audio.createOscillator();
          const gain = audio.createGain();
          oscillator.frequency.value = 800;
          gain.gain.value = 0.08;
          oscillator.connect(gain).connect(audio.destination);
          oscillator.start();
          oscillator.stop(audio.currentTime + 0.1);
        } catch (error) {
          // no sound in this browser: the beep is left out
        }
      },
      persist(wakeUp) {
        persistFolder(module.FS).then(wakeUp);
      },
      ended(exitCode) {
        programEnded = true;
        checkIdle();
        $('overlay-text').textContent =
          exitCode === 0 ? 'ZAM wurde beendet.' : 'ZAM wurde mit Code ' + exitCode + ' beendet.';
        $('overlay').hidden = false;
        $('restart').focus();
      },
      idle() {
        return new Promise((resolve) => {
          idleWaiters.push(resolve);
          checkIdle();
        });
      },
    };
  }

  // --- the screen's size, full screen, the notice ---------------------------------------------

  // The largest font size at which the 80 x 25 cells fit the area.
  function fitScreen() {
    const area = $('screen-area');
    const screen = term.element.querySelector('.xterm-screen');
    if (!screen) return;
    const probe = 20;
    term.options.fontSize = probe;
    const width = screen.offsetWidth;
    const height = screen.offsetHeight;
    if (!width || !height) return;
    let size = Math.floor(probe * Math.min(area.clientWidth / width, area.clientHeight / height) * 2) / 2;
    size = Math.max(6, size);
    term.options.fontSize = size;
    while (size > 6 && (screen.offsetWidth > area.clientWidth || screen.offsetHeight > area.clientHeight)) {
      size -= 0.5;
      term.options.fontSize = size;
    }
  }

  async function enterFullScreen() {
    const area = $('screen-area');
    try {
      if (document.fullscreenElement) {
        await document.exitFullscreen();
        return;
      }
      await area.requestFullscreen();
      // In full screen with the keyboard lock the browser hands its own chords to the page.
      if (navigator.keyboard && navigator.keyboard.lock) await navigator.keyboard.lock();
    } catch (error) {
      setStatus('Vollbild geht in diesem Browser nicht');
    }
    term.focus();
  }

  function showNoticeOnce() {
    let seen = false;
    try {
      seen = localStorage.getItem(kNoticeSeen) === '1';
    } catch (error) {
      // no local storage: the notice is shown every time
    }
    if (seen) return;
    $('chord-notice').hidden = false;
    $('chord-notice-close').addEventListener('click', () => {
      $('chord-notice').hidden = true;
      try {
        localStorage.setItem(kNoticeSeen, '1');
      } catch (error) {
        // kept for this visit only
      }
      fitScreen();
      term.focus();
    });
  }

  // --- window.zam: the screen as text, for tests in the page and outside it --------------------

  function screenRows() {
    const buffer = term.buffer.active;
    const rows = [];
    for (let y = 0; y < 25; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      rows.push(line ? line.translateToString(true).replace(/ +$/, '') : '');
    }
    return rows;
  }

  // The attribute bytes, as ZAM's scripted console writes them: background * 16 + colour, 128 for
  // blink, two hexadecimal digits a cell.
  function attributeRows() {
    const buffer = term.buffer.active;
    const rows = [];
    for (let y = 0; y < 25; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      let text = '';
      for (let x = 0; x < 80; ++x) {
        const cell = line && line.getCell(x);
        let attribute = 0x07;
        if (cell) {
          const fg = cell.isFgPalette() ? cell.getFgColor() : 7;
          const bg = cell.isBgPalette() ? cell.getBgColor() : 0;
          const colour = (fg >= 8 ? 8 : 0) + kPcColour[fg & 7];
          attribute = (kPcColour[bg & 7] << 4) | colour | (cell.isBlink() ? 0x80 : 0);
        }
        text += attribute.toString(16).toUpperCase().padStart(2, '0');
      }
      rows.push(text);
    }
    return rows;
  }

  // --- start ----------------------------------------------------------------------------------

  async function start() {
    await document.fonts.load('20px "ZAM DejaVu Sans Mono"');
    term = new Terminal({
      cols: 80, rows: 25, scrollback: 0,
      fontFamily: '"ZAM DejaVu Sans Mono", "DejaVu Sans Mono", monospace',
      fontSize: 20, lineHeight: 1, letterSpacing: 0,
      theme: kTheme, cursorStyle: 'underline', cursorBlink: true,
      macOptionIsMeta: true, allowProposedApi: false, drawBoldTextInBrightColors: false,
    });
    term.open($('terminal'));
    fitScreen();
    window.addEventListener('resize', fitScreen);
    document.addEventListener('fullscreenchange', () => {
      if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
      fitScreen();
    });

    const host = makeHost();
    term.onData((data) => host.type(data));
    $('screen-area').addEventListener('click', () => term.focus());
    $('fullscreen').addEventListener('click', enterFullScreen);
    $('upload').addEventListener('change', (event) => {
      const files = [...event.target.files];
      event.target.value = '';
      if (module) upload(files);
    });
    $('restart').addEventListener('click', () => location.reload());
    showNoticeOnce();

    let resolveReady;
    const ready = new Promise((resolve) => (resolveReady = resolve));
    window.zam = {
      ready: ready,
      screen: () => screenRows().map((row) => row + '\n').join(''),
      attributes: () => attributeRows().map((row) => row + '\n').join(''),
      idle: () => host.idle(),
      files: () => (module ? folderFiles(module.FS) : []),
      readFile: (name) => module.FS.readFile(kFolder + '/' + name),
    };

    module = await createZam({
      zamHost: host,
      preRun: [(instance) => {
        module = instance;  // ZAM's first calls into the page come before createZam's promise is kept
        instance.addRunDependency('zam-folder');
        loadFolder(instance.FS).then(() => instance.removeRunDependency('zam-folder'));
      }],
      onRuntimeInitialized: () => {
        setTimeout(() => {
          showFiles();
          resolveReady();
        }, 0);
      },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => {
        $('overlay-text').textContent = 'ZAM ist abgebrochen (' + what + '). Die gespeicherten Dateien bleiben erhalten.';
        $('overlay').hidden = false;
      },
    });
    term.focus();
  }

  start();
})();
