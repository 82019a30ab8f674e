// The stored bytes (data.ini) in localStorage, one key per file.
var LibraryRondaStorage = {
  ronda_js_storage_size: function(name, len) {
    try {
      var v = window.localStorage.getItem('ronda:' + UTF8ToString(name, len));
      return v === null ? -1 : v.length;
    } catch (e) {
      return -1;  // storage disabled: read as nothing stored
    }
  },

  ronda_js_storage_read: function(name, len, out, size) {
    var v = '';
    try {
      v = window.localStorage.getItem('ronda:' + UTF8ToString(name, len)) || '';
    } catch (e) {
    }
    for (var i = 0; i < size; i++) HEAPU8[out + i] = i < v.length ? v.charCodeAt(i) & 255 : 0;
  },

  ronda_js_storage_write: function(name, len, bytes, size) {
    var v = '';
    for (var i = 0; i < size; i++) v += String.fromCharCode(HEAPU8[bytes + i]);
    try {
      window.localStorage.setItem('ronda:' + UTF8ToString(name, len), v);
      return 1;
    } catch (e) {
      return 0;
    }
  },
};

mergeInto(LibraryManager.library, LibraryRondaStorage);
