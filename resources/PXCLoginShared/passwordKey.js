// The password as the server takes it from a sign-in form: encrypted with
// the server's key (the package's certificate "public_key.der") by RSA with
// PKCS #1 v1.5 padding, as Base64 in lines of 64 characters.
(function () {
  'use strict';

  function readCertificate() {
    return new Promise(function (resolve, reject) {
      var request = new XMLHttpRequest();
      request.open('GET', 'public_key.der');
      request.responseType = 'arraybuffer';
      request.onload = function () {
        if (request.response && request.response.byteLength) resolve(new Uint8Array(request.response));
        else reject(new Error('the package has no password key'));
      };
      request.onerror = function () { reject(new Error('the package has no password key')); };
      request.send();
    });
  }

  // One DER element at `at`: its tag and the span of its contents.
  function element(bytes, at) {
    if (at + 2 > bytes.length) throw new Error('truncated key');
    var length = bytes[at + 1], start = at + 2;
    if (length & 0x80) {
      var count = length & 0x7f;
      if (count < 1 || count > 4) throw new Error('bad key length');
      length = 0;
      while (count--) length = length * 256 + bytes[start++];
    }
    if (start + length > bytes.length) throw new Error('truncated key');
    return { tag: bytes[at], start: start, end: start + length };
  }

  function inside(bytes, parent) {
    var list = [];
    for (var at = parent.start; at < parent.end; at = list[list.length - 1].end) list.push(element(bytes, at));
    return list;
  }

  function integer(bytes, node) {
    var hex = '0x0';
    for (var i = node.start; i < node.end; i++) hex += (bytes[i] < 16 ? '0' : '') + bytes[i].toString(16);
    return BigInt(hex);
  }

  // Certificate > to-be-signed part > subject public key info > key.
  function rsaKeyOf(bytes) {
    var signed = inside(bytes, element(bytes, 0))[0];
    var fields = inside(bytes, signed);
    var info = fields[fields[0].tag === 0xa0 ? 6 : 5];
    var bits = inside(bytes, info)[1];
    if (!bits || bits.tag !== 0x03) throw new Error('no public key');
    var numbers = inside(bytes, element(bytes, bits.start + 1));
    var modulus = integer(bytes, numbers[0]);
    return { n: modulus, e: integer(bytes, numbers[1]), size: Math.ceil(modulus.toString(16).length / 2) };
  }

  function power(base, exponent, modulus) {
    var result = 1n;
    base %= modulus;
    for (; exponent > 0n; exponent >>= 1n) {
      if (exponent & 1n) result = result * base % modulus;
      base = base * base % modulus;
    }
    return result;
  }

  function encrypt(key, text) {
    var message = new TextEncoder().encode(text);
    var padding = key.size - message.length - 3;
    if (padding < 8) throw new Error('the password is too long');
    var block = new Uint8Array(key.size);
    block[1] = 2;
    var random = new Uint8Array(padding);
    crypto.getRandomValues(random);
    for (var i = 0; i < padding; i++) {
      while (random[i] === 0) random[i] = crypto.getRandomValues(new Uint8Array(1))[0];
      block[2 + i] = random[i];
    }
    block.set(message, 3 + padding);
    var cipher = power(integer(block, { start: 0, end: block.length }), key.e, key.n).toString(16);
    while (cipher.length < key.size * 2) cipher = '0' + cipher;
    var binary = '';
    for (var j = 0; j < cipher.length; j += 2) binary += String.fromCharCode(parseInt(cipher.substr(j, 2), 16));
    return btoa(binary).match(/.{1,64}/g).join('\n');
  }

  window.PXCPasswordKey = Object.freeze({
    encrypt: function (password) {
      return readCertificate().then(function (bytes) { return encrypt(rsaKeyOf(bytes), password); });
    }
  });
})();
