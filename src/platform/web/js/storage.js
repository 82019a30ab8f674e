// The stored bytes (data.ini) in localStorage, one item per file. An item holds the bytes
// in base64 after a marker, so any bytes at all come back exactly; an item without the
// marker is read as the plain text older versions kept (one character per byte, or text
// typed by hand, taken as UTF-8), so settings stored before are not lost.
var LibraryRondaStorage = {
  $RondaStorage: {
    marker: 'b64:',
    // The last item decoded by size(), which read() then copies out.
    pending: null,

    item: function(name, len) {
      return 'ronda:' + UTF8ToString(name, len);
    },
    decode: function(v) {
      var bin;
      if (v.startsWith(RondaStorage.marker)) {
        bin = atob(v.slice(RondaStorage.marker.length));  // throws on damaged text
      } else {
        for (var i = 0; i < v.length; i++)
          if (v.charCodeAt(i) > 255) return new TextEncoder().encode(v);
        bin = v;
      }
      var out = new Uint8Array(bin.length);
      for (var k = 0; k < bin.length; k++) out[k] = bin.charCodeAt(k);
      return out;
    },
    // Moves item `key` (holding `v`) to the first free key of "KEY.damaged", "KEY.damaged-2"...
    // and gives that key; null when the browser refuses.
    setAside: function(key, v) {
      try {
        for (var n = 1; n <= 100; n++) {
          var to = key + '.damaged' + (n > 1 ? '-' + n : '');
          if (window.localStorage.getItem(to) !== null) continue;
          window.localStorage.setItem(to, v);
          window.localStorage.removeItem(key);
          return to;
        }
      } catch (e) {
      }
      return null;
    },
    encode: function(ptr, size) {
      var bin = '';
      for (var i = 0; i < size; i += 8192)
        bin += String.fromCharCode.apply(null, HEAPU8.subarray(ptr + i, ptr + Math.min(size, i + 8192)));
      return RondaStorage.marker + btoa(bin);
    },
  },

  // The size in bytes; -1: nothing stored; -2: the browser's storage cannot be used;
  // -3: the stored item is damaged.
  ronda_js_storage_size__deps: ['$RondaStorage'],
  ronda_js_storage_size: function(name, len) {
    RondaStorage.pending = null;
    var v;
    try {
      v = window.localStorage.getItem(RondaStorage.item(name, len));
    } catch (e) {
      return -2;
    }
    if (v === null) return -1;
    try {
      RondaStorage.pending = RondaStorage.decode(v);
    } catch (e) {
      // Damaged beyond reading, it would block saving for good: it is kept aside under a
      // key of its own, said, and the store starts afresh. Where even that is refused, it
      // stays, unread and never replaced.
      var key = RondaStorage.item(name, len), aside = RondaStorage.setAside(key, v);
      if (aside === null) return -3;
      console.error('Ronda: what the browser held for ' + UTF8ToString(name, len) +
                    ' was damaged; it is kept aside as "' + aside +
                    '", and the round time is stored afresh');
      return -1;
    }
    return RondaStorage.pending.length;
  },

  ronda_js_storage_read__deps: ['$RondaStorage'],
  ronda_js_storage_read: function(name, len, out, size) {
    var bytes = RondaStorage.pending || new Uint8Array(0);
    HEAPU8.fill(0, out, out + size);
    HEAPU8.set(bytes.subarray(0, size), out);
    RondaStorage.pending = null;
  },

  // 1 when stored; 0 when the browser refused (storage full, or turned off).
  ronda_js_storage_write__deps: ['$RondaStorage'],
  ronda_js_storage_write: function(name, len, bytes, size) {
    try {
      window.localStorage.setItem(RondaStorage.item(name, len), RondaStorage.encode(bytes, size));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // What the store tells the player: a failure to read or save, once each.
  ronda_js_storage_warn: function(ptr, len) {
    console.error('Ronda: ' + UTF8ToString(ptr, len));
  },
};

mergeInto(LibraryManager.library, LibraryRondaStorage);
