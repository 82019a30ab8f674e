// Numbers read from and written to text with the engine's own means: it rounds a decimal to
// the nearest double as the C library does, and writes printf's forms from a double's exact
// value, so the page need not ship the C library's reader or printf.
var LibraryRondaNumber = {
  $RondaNumber__deps: ['$Ronda'],
  $RondaNumber__postset: 'RondaNumber.init();',
  $RondaNumber: {
    init: function() {
      // For the tests: what the app writes for v, to hold against printf's own output.
      Ronda.hooks.writeDecimal = function(v, digits, fixed) {
        return RondaNumber.write(v, digits, fixed);
      };
    },

    // b^k for a BigInt b (written out: the build's JS tools predate BigInt literals and **).
    power: function(b, k) {
      var r = BigInt(1);
      for (; k > 0; k >>= 1, b *= b)
        if (k & 1) r *= b;
      return r;
    },

    // |v| exactly, as the whole number `digits` over 10^scale (every double is one).
    exact: function(v) {
      var view = new DataView(new ArrayBuffer(8));
      view.setFloat64(0, Math.abs(v));
      var e = view.getUint16(0) >> 4;
      view.setUint16(0, e ? 0x10 | (view.getUint16(0) & 0xf) : view.getUint16(0) & 0xf);
      var m = view.getBigUint64(0);
      e = (e || 1) - 1075;
      return e >= 0 ? {digits: m * RondaNumber.power(BigInt(2), e), scale: 0}
                    : {digits: m * RondaNumber.power(BigInt(5), -e), scale: -e};
    },

    // n over 10^cut, to the nearest whole number, ties to even (as printf rounds).
    shift: function(n, cut) {
      var ten = BigInt(10), one = BigInt(1);
      if (cut <= 0) return n * RondaNumber.power(ten, -cut);
      var p = RondaNumber.power(ten, cut), q = n / p, r = (n % p) * BigInt(2);
      if (r > p || (r === p && (q & one) === one)) q += one;
      return q;
    },

    strip: function(s) {
      return s.indexOf('.') < 0 ? s : s.replace(/0+$/, '').replace(/\.$/, '');
    },

    // A finite v as printf writes it: "%.*f" with `digits` after the point, or "%.*g" with
    // `digits` significant ones.
    write: function(v, digits, fixed) {
      var N = RondaNumber;
      var sign = v < 0 || Object.is(v, -0) ? '-' : '';
      var x = N.exact(v), s;
      if (fixed) {
        s = N.shift(x.digits, x.scale - digits).toString();
        if (digits > 0) {
          s = s.padStart(digits + 1, '0');
          s = s.slice(0, -digits) + '.' + s.slice(-digits);
        }
        return sign + s;
      }
      var P = Math.max(1, digits), X = 0, d = '0'.repeat(P);
      if (x.digits !== BigInt(0)) {
        var n = x.digits.toString().length;
        X = n - 1 - x.scale;
        var q = N.shift(x.digits, n - P);
        d = q.toString();
        if (d.length > P) {  // rounded up to the next power of ten
          d = d.slice(0, P);
          X += 1;
        }
      }
      if (X < -4 || X >= P) {
        var a = Math.abs(X);
        s = N.strip(d[0] + '.' + d.slice(1)) + 'e' + (X < 0 ? '-' : '+') + (a < 10 ? '0' : '') + a;
      } else if (X >= 0) {
        s = N.strip(d.slice(0, X + 1) + '.' + d.slice(X + 1));
      } else {
        s = N.strip('0.' + '0'.repeat(-X - 1) + d);
      }
      return sign + s;
    },
  },

  ronda_js_read_decimal: function(text, used) {
    var m = /^[\t\n\v\f\r ]*[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?/.exec(UTF8ToString(text));
    // What it matched is ASCII: as many bytes as characters.
    HEAP32[used >> 2] = m ? m[0].length : 0;
    return m ? Number(m[0]) : 0;
  },

  // Writes v (see RondaNumber.write) into buf, NUL-ended, as far as `size` bytes allow;
  // returns its length, as snprintf does.
  ronda_js_write_decimal__deps: ['$RondaNumber'],
  ronda_js_write_decimal: function(v, digits, fixed, buf, size) {
    var s = RondaNumber.write(v, digits, fixed);
    var n = Math.min(s.length, size - 1);
    for (var i = 0; i < n; i++) HEAPU8[buf + i] = s.charCodeAt(i);  // ASCII only
    if (size > 0) HEAPU8[buf + n] = 0;
    return s.length;
  },
};

mergeInto(LibraryManager.library, LibraryRondaNumber);
