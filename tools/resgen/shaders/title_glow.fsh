// The title's softer, wider glow: the same separable blur with taps three
// texels apart and a slight boost.
uniform sampler2D tex;
uniform float width;
uniform float height;
uniform int pass;

void main() {
    vec2 stepSize = pass == 1 ? vec2(3.0 / width, 0.0) : vec2(0.0, 3.0 / height);
    vec2 uv = gl_TexCoord[0].st;
    vec3 sum = texture2D(tex, uv).rgb * 0.16;
    for (int i = 1; i <= 5; ++i) {
        float w = 0.14 - 0.025 * float(i);
        sum += texture2D(tex, uv + stepSize * float(i)).rgb * w;
        sum += texture2D(tex, uv - stepSize * float(i)).rgb * w;
    }
    gl_FragColor = vec4(sum * 1.2, 1.0);
}
