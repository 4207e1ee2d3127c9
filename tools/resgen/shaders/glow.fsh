// One direction of a separable blur: horizontal in pass 1, vertical in
// pass 2, nine taps two texels apart.
uniform sampler2D tex;
uniform float width;
uniform float height;
uniform int pass;

void main() {
    vec2 stepSize = pass == 1 ? vec2(2.0 / width, 0.0) : vec2(0.0, 2.0 / height);
    vec2 uv = gl_TexCoord[0].st;
    vec3 sum = texture2D(tex, uv).rgb * 0.2;
    sum += texture2D(tex, uv + stepSize * 1.0).rgb * 0.15;
    sum += texture2D(tex, uv - stepSize * 1.0).rgb * 0.15;
    sum += texture2D(tex, uv + stepSize * 2.0).rgb * 0.12;
    sum += texture2D(tex, uv - stepSize * 2.0).rgb * 0.12;
    sum += texture2D(tex, uv + stepSize * 3.0).rgb * 0.08;
    sum += texture2D(tex, uv - stepSize * 3.0).rgb * 0.08;
    sum += texture2D(tex, uv + stepSize * 4.0).rgb * 0.05;
    sum += texture2D(tex, uv - stepSize * 4.0).rgb * 0.05;
    gl_FragColor = vec4(sum, 1.0);
}
