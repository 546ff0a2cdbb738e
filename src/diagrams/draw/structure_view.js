(function(){
var tip=document.getElementById('tip'),shown={quantity:'BM1','case':null};
var first=document.querySelector('svg.structure g[data-case]');
if(first)shown['case']=first.dataset.case;
function show(){
document.querySelectorAll('svg.structure g[data-case]').forEach(function(g){
g.classList.toggle('hidden',g.dataset.case!==shown['case']||g.dataset.quantity!==shown.quantity);
});
document.querySelectorAll('svg.structure g.scale, .line-chart[data-quantity]').forEach(function(el){
el.classList.toggle('hidden',el.dataset.quantity!==shown.quantity);
});
document.querySelectorAll('[data-show-quantity]').forEach(function(b){
b.setAttribute('aria-pressed',b.dataset.showQuantity===shown.quantity?'true':'false');
});
}
document.querySelectorAll('[data-show-quantity]').forEach(function(b){
b.addEventListener('click',function(){shown.quantity=b.dataset.showQuantity;show();});
});
// The page's case selector picks the case drawn on the structure; for every
// curve or the envelope alone it keeps the case it drew.
var select=document.getElementById('case-select');
if(select)select.addEventListener('change',function(){
var at=select.selectedIndex;
if(at===0||at===select.options.length-1)return;
var picked=[].some.call(document.querySelectorAll('svg.structure g[data-case]'),function(g){return g.dataset.case===select.value;});
if(picked){shown['case']=select.value;show();}
});
// A view button shows that view alone, first in its row.
document.querySelectorAll('button[data-view]').forEach(function(b){
b.addEventListener('click',function(){
var view=b.dataset.view,row=document.querySelector('.structure-views .views');
document.querySelectorAll('svg.structure').forEach(function(svg){
svg.classList.toggle('hidden',svg.dataset.view!==view);
if(svg.dataset.view===view)row.insertBefore(svg,row.firstChild);
});
document.querySelectorAll('button[data-view]').forEach(function(other){
other.setAttribute('aria-pressed',other===b?'true':'false');
});
});
});
function ends(path){
if(!path._ends)path._ends=path.getAttribute('d').slice(1).split('L').map(function(p){return p.split(' ').map(Number);});
return path._ends;
}
function distance(p,e){
var a=e[0],b=e[1],dx=b[0]-a[0],dy=b[1]-a[1],t=((p.x-a[0])*dx+(p.y-a[1])*dy)/(dx*dx+dy*dy);
t=Math.max(0,Math.min(1,t));
var x=a[0]+t*dx-p.x,y=a[1]+t*dy-p.y;
return x*x+y*y;
}
// The member under the pointer: a shape of it, else the line nearest within 8 pixels.
function member_at(svg,e){
var hit=e.target.closest&&e.target.closest('[data-element]');
if(hit&&svg.contains(hit))return hit.dataset.element;
var p=svg.createSVGPoint();p.x=e.clientX;p.y=e.clientY;
p=p.matrixTransform(svg.getScreenCTM().inverse());
var best=null,bestDistance=64;
svg.querySelectorAll('.members path[data-element]').forEach(function(path){
var d=distance(p,ends(path));
if(d<bestDistance){bestDistance=d;best=path.dataset.element;}
});
return best;
}
document.querySelectorAll('svg.structure').forEach(function(svg){
svg.addEventListener('mousemove',function(e){
var id=member_at(svg,e);
if(!id){tip.hidden=true;return;}
var line=svg.querySelector('.members path[data-element="'+id+'"]'),g=svg.querySelector('g.case-diagram:not(.hidden)');
var fill=g&&g.querySelector('path[data-element="'+id+'"]'),text='element '+id;
if(line){var grids=line.dataset.grids.split(' ');text+=' \u00b7 grids '+grids[0]+'\u2013'+grids[1];}
if(fill){var v=fill.dataset.v.split(' ');text+=' \u00b7 '+(g.dataset.kind||'load case')+' '+g.dataset.case+' \u00b7 '+g.dataset.quantity+' A '+v[0]+' B '+v[1];}
tip.textContent=text;
tip.place(e);
});
svg.addEventListener('mouseleave',function(){tip.hidden=true;});
});
show();
})();
