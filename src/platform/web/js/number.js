// Numbers read from text with the engine's own reader: it rounds a decimal to the nearest
// double as the C library does, and the page need not ship the C library's.
var LibraryRondaNumber = {
  ronda_js_read_decimal: function(text, used) {
    var m = /^[\t\n\v\f\r ]*[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?/.exec(UTF8ToString(text));
    // What it matched is ASCII: as many bytes as characters.
    HEAP32[used >> 2] = m ? m[0].length : 0;
    return m ? Number(m[0]) : 0;
  },
};

mergeInto(LibraryManager.library, LibraryRondaNumber);
